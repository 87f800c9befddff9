#pragma once

#include <optional>
#include <string>

namespace game {

/// The player's fastest win of every level, in whole milliseconds from the level's start
/// to the last spot parked, kept in the preference store under "best_" and the level
/// number ("best_12"). A key that was never written reads as no best; a stored value that
/// is not a sensible time is logged and read as no best, so the next win replaces it.
class BestTimes {
public:
    BestTimes() = delete;

    static constexpr const char* kPrefix = "best_";
    /// Longer than any countdown could allow; a stored time above it is damage.
    static constexpr int kMaxMs = 24 * 60 * 60 * 1000;

    static std::string Key(int level);
    static std::optional<int> Read(int level);
    /// Stores `timeMs` when the level has no best yet or it is faster than the stored one;
    /// true when it did. A time that is not positive or not below kMaxMs is refused.
    static bool Offer(int level, int timeMs);

    /// "m:ss.s": whole minutes, then seconds to a tenth (rounded), 65 300 ms reads "1:05.3".
    static std::string Format(int ms);
    /// "Best 1:05.3".
    static std::string Label(int ms);
    /// The label of the level's best, or none when it has none (never won, or damaged):
    /// what a level's tile shows under its stars, hidden when there is nothing to show.
    static std::optional<std::string> LabelOf(int level);
};

} // namespace game
