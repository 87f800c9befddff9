/*
 * Keeps each logged line in memory and passes it on to an spdlog logger once init has made one.
 * All functions share one process-wide state. Nothing here locks and the sinks are the
 * single-threaded kind, so calls must not overlap between threads.
 */
#include "engine/support/Log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>

namespace eng {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> logger;
    std::vector<std::string> lines;
    // Also the absolute number of lines[0], which turns an index into a line number and back.
    std::size_t dropped = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

constexpr std::size_t kMaxCaptured = 200000;

} // namespace

std::string Log::defaultFile() {
    namespace fs = std::filesystem;
    fs::path base;
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = fs::path(h) / ".local" / "state";
    else base = fs::temp_directory_path();
    return (base / "parkade" / "parkade.log").string();
}

void Log::init(const std::string& file, bool verbose) {
    auto& s = state();
    std::vector<spdlog::sink_ptr> sinks;
    std::string path = file.empty() ? defaultFile() : file;
    // The file sink throws when it cannot open its file; the logger is then built with the sinks
    // that remain, possibly none.
    try {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        // true truncates, so each init starts the file empty.
        sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_st>(path, true));
    } catch (const std::exception& e) {
        fmt::print(stderr, "parkade: cannot open log file {}: {}\n", path, e.what());
    }
    if (verbose) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_st>());
    s.logger = std::make_shared<spdlog::logger>("parkade", sinks.begin(), sinks.end());
    s.logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    s.logger->set_level(spdlog::level::info);
    s.logger->flush_on(spdlog::level::info);
}

void Log::shutdown() {
    auto& s = state();
    if (s.logger) s.logger->flush();
    s.logger.reset();
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    // At 200000 lines the oldest 100000 go at once, which keeps the costly shift of the vector
    // rare. Old index 100000 becomes 0 and dropped grows by 100000, so its number stays the same.
    if (s.lines.size() >= kMaxCaptured) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCaptured / 2);
        s.dropped += kMaxCaptured / 2;
    }
    s.lines.emplace_back(text);
    if (!s.logger) return;
    switch (level) {
    // The text is passed as an argument, so braces in it are not read as a format.
    case LogLevel::Info: s.logger->info("{}", text); break;
    case LogLevel::Warning: s.logger->warn("{}", text); break;
    case LogLevel::Error: s.logger->error("{}", text); break;
    }
}

const std::vector<std::string>& Log::captured() { return state().lines; }

std::size_t Log::lineCount() { return state().dropped + state().lines.size(); }

void Log::clearCapture() {
    auto& s = state();
    // Counting the cleared lines as dropped keeps lineCount from going back, so a number taken
    // earlier still works as from.
    s.dropped += s.lines.size();
    s.lines.clear();
}

bool Log::contains(std::string_view text, std::size_t from, std::size_t* foundAt) {
    const auto& s = state();
    // With 100000 dropped, from = 100005 starts at index 5, while from = 20 starts at 0 because
    // that line is gone.
    std::size_t start = from > s.dropped ? from - s.dropped : 0;
    for (std::size_t i = start; i < s.lines.size(); ++i) {
        if (s.lines[i].find(text) != std::string::npos) {
            if (foundAt) *foundAt = i + s.dropped;
            return true;
        }
    }
    return false;
}

} // namespace eng
