#pragma once

#include <spdlog/fmt/fmt.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

/// The engine log: always a file, the console only when verbose, and an in-memory
/// capture that tests and scripts read back ("was this line logged").
class Log {
public:
    /// Sets up the sinks. An empty file means "$XDG_STATE_HOME/parkade/parkade.log".
    /// Safe to call again (it replaces the sinks); without a call the log only captures.
    static void init(const std::string& file, bool verbose);
    static void shutdown();

    static void write(LogLevel level, std::string_view text);

    /// The most recent lines logged, without decoration (old ones are dropped past a
    /// large cap). Line numbers are absolute: the first line ever logged is line 0.
    static const std::vector<std::string>& captured();
    static std::size_t lineCount(); ///< absolute number of the next line to be logged
    static void clearCapture();
    /// True if a line numbered >= from contains text; sets *foundAt to its number.
    static bool contains(std::string_view text, std::size_t from = 0, std::size_t* foundAt = nullptr);
    static std::string defaultFile();
};

template <class... A> void logInfo(fmt::format_string<A...> f, A&&... a) {
    Log::write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logWarning(fmt::format_string<A...> f, A&&... a) {
    Log::write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logError(fmt::format_string<A...> f, A&&... a) {
    Log::write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

} // namespace eng
