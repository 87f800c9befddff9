/*
 * Keeps one best time per level in the preference store and turns times into display text. Read
 * and Offer apply the same limits, above zero and below kMaxMs, so a time that Offer accepts is
 * one that Read gives back.
 */
#include "game/level/BestTimes.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"

#include <cstdint>
#include <variant>

namespace game {

std::string BestTimes::Key(int level) { return kPrefix + std::to_string(level); }

std::optional<int> BestTimes::Read(int level) {
    const std::string key = Key(level);
    const auto* v = eng::prefs().find(key);
    if (v == nullptr) return std::nullopt;
    // A value stored under another type than a 32-bit integer yields null here and takes the same
    // path as one out of range.
    const auto* ms = std::get_if<std::int32_t>(v);
    if (ms != nullptr && *ms > 0 && *ms < kMaxMs) return *ms;
    eng::logWarning("best time {} is not a time; the level counts as having no best", key);
    return std::nullopt;
}

bool BestTimes::Offer(int level, int timeMs) {
    if (timeMs <= 0 || timeMs >= kMaxMs) {
        eng::logWarning("level {}: a run of {} ms is not a time; not kept as a best", level, timeMs);
        return false;
    }
    const std::optional<int> best = Read(level);
    // An equal time is not a new best, so a tie writes nothing and returns false.
    if (best && *best <= timeMs) return false;
    eng::prefs().setInt(Key(level), timeMs);
    eng::logInfo("level {}: new best {}", level, Format(timeMs));
    return true;
}

std::string BestTimes::Format(int ms) {
    if (ms < 0) ms = 0;
    // Rounded to tenths first, so 59.96 s reads "1:00.0" and never "0:60.0".
    const int tenths = (ms + 50) / 100;
    // 125 450 ms becomes 1255 tenths: 1255 / 600 = 2 minutes, 55 / 10 = 5 seconds and 5 tenths,
    // which reads "2:05.5".
    return fmt::format("{}:{:02}.{}", tenths / 600, tenths % 600 / 10, tenths % 10);
}

std::string BestTimes::Label(int ms) { return "Best " + Format(ms); }

std::optional<std::string> BestTimes::LabelOf(int level) {
    const std::optional<int> ms = Read(level);
    if (!ms) return std::nullopt;
    return Label(*ms);
}

} // namespace game
