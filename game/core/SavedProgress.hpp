#pragma once

#include <string>
#include <string_view>

namespace game {

/// The saved keys' defaults and the shared ways of reading and rewriting them. Every value
/// lives in the preference store and is written at the end of the frame that changes it.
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

    // Reading a stored number clamps it to what the game can show and use; a value out of
    // range is logged once while the save is open and left as it is stored.
    static constexpr int kLastLevel = 25;

    /// The best stars of a level, 0..3; any other stored number reads as 0 (not won).
    static int ReadStars(int level);
    /// The highest level the player may start, 1..kLastLevel.
    static int ReadProgress();
    /// The coin balance, never below 0.
    static int ReadCoins();
    /// Adds coins to the balance (counted from 0 when the stored one is below), saturating
    /// at the largest balance, and returns the new balance. Every payment goes through it.
    static int AddCoins(int amount);
};

} // namespace game
