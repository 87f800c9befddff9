#pragma once

#include <string>
#include <string_view>

namespace game {

/// The saved keys' defaults and the shared ways of reading and rewriting them. Every value
/// lives in the preference store and is written as soon as it changes.
class SavedProgress {
public:
    SavedProgress() = delete;

    static constexpr const char* kDefaultVehicles = "10000000";
    static constexpr const char* kDefaultLevelFlags = "1000000000";
    static const std::string& defaultLevelVideoCounts(); ///< 25 threes, comma-separated

    /// Writes the default of every key that does not exist yet (the main menu does this on
    /// each start); existing keys are never overwritten.
    static void CreateDefaults();

    /// The flag ('0'/'1') at `position` (0-based) of a flag string key; '0' beyond the end.
    static char ReadFlag(std::string_view key, int position);
    /// Sets the flag at `position`; a string shorter than that is first lengthened with '0'
    /// characters, so no write ever lands beyond the end. Negative positions are refused.
    static bool WriteFlag(std::string_view key, int position, char flag);

    /// "Game_LevelStars_" followed by the level number.
    static std::string StarsKey(int level);
    static int ReadStars(int level);
};

} // namespace game
