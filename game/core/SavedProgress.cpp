/*
 * Reads and updates the saved progress in the preference store: flags kept as characters of a
 * string, stars, the level reached and coins. CreateDefaults fills in missing keys, and the
 * readers turn an out-of-range number into a usable one without rewriting it. Bad numbers are
 * logged once through a shared helper.
 */
#include "game/core/SavedProgress.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"

#include <climits>
#include <cstdint>
#include <set>
#include <string>

namespace game {

namespace {

// True the first time a key holds this bad value while the save is open.
bool firstComplaint(std::string_view key, int value) {
    // A new store generation empties the set, so a reopened save is reported afresh. The value is
    // part of the entry: a key that goes from -5 to -7 is logged twice.
    static std::uint64_t generation = 0;
    static std::set<std::string, std::less<>> seen;
    if (eng::prefs().generation() != generation) {
        generation = eng::prefs().generation();
        seen.clear();
    }
    return seen.insert(std::string(key) + "=" + std::to_string(value)).second;
}

} // namespace

const std::string& SavedProgress::defaultLevelVideoCounts() {
    static const std::string s = [] {
        std::string out;
        // The comma goes before each entry but the first, so the text has no trailing separator.
        for (int i = 0; i < 25; ++i) out += i ? ",3" : "3";
        return out;
    }();
    return s;
}

void SavedProgress::CreateDefaults() {
    auto& p = eng::prefs();
    using SV = StaticVariables;
    auto intKey = [&](const std::string& k, int v) {
        if (!p.hasKey(k)) p.setInt(k, v);
    };
    auto strKey = [&](const std::string& k, const std::string& v) {
        if (!p.hasKey(k)) p.setString(k, v);
    };
    intKey(SV::sv_iprefLevels, 1);
    intKey(SV::sv_iprefMoneyEarned, 0);
    strKey(SV::sv_prefVehiclesBought, kDefaultVehicles);
    const std::string* videoKeys[] = {&SV::sv_videoCount,  &SV::sv_videoCount2, &SV::sv_videoCount3,
                                      &SV::sv_videoCount4, &SV::sv_videoCount5, &SV::sv_videoCount6,
                                      &SV::sv_videoCount7, &SV::sv_videoCount8, &SV::sv_videoCount9};
    // Paired by index with videoKeys: sv_videoCount gets 2 and sv_videoCount9 gets 10. Both arrays
    // and the loop bound must change together.
    const int videoDefaults[] = {2, 3, 4, 5, 7, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) intKey(*videoKeys[i], videoDefaults[i]);
    intKey(SV::sv_helpShow, 0);
    strKey(SV::sv_LevelSelectionArray, kDefaultLevelFlags);
    strKey(SV::sv_LevelSelectionWatchVideoArray, defaultLevelVideoCounts());
    // Written out instead of using intKey, because creating this key is also logged.
    if (!p.hasKey(SV::sv_ipreftutorial)) {
        p.setInt(SV::sv_ipreftutorial, 0);
        eng::logInfo("show new tutorial");
    }
    strKey(SV::isshareFB, "false");
}

char SavedProgress::ReadFlag(std::string_view key, int position) {
    if (position < 0) return '0';
    std::string s = eng::prefs().getString(key);
    // The default level flags have 10 characters, so position 0 reads '1' and position 12 reads
    // '0' without touching the store.
    return static_cast<std::size_t>(position) < s.size() ? s[static_cast<std::size_t>(position)] : '0';
}

bool SavedProgress::WriteFlag(std::string_view key, int position, char flag) {
    if (position < 0) {
        eng::logError("flag {} of \"{}\" does not exist", position, key);
        return false;
    }
    std::string s = eng::prefs().getString(key);
    // Writing position 12 of a 10-character string lengthens it to 13, with '0' at 10 and 11
    // before the flag is set.
    if (s.size() <= static_cast<std::size_t>(position)) s.resize(static_cast<std::size_t>(position) + 1, '0');
    s[static_cast<std::size_t>(position)] = flag;
    eng::prefs().setString(key, s);
    return true;
}

std::string SavedProgress::StarsKey(int level) { return StaticVariables::_levelStarsData + std::to_string(level); }

int SavedProgress::ReadStars(int level) {
    const std::string key = StarsKey(level);
    const int stars = eng::prefs().getInt(key);
    if (stars >= 0 && stars <= 3) return stars;
    // Read as never won: no medal for a damaged value, and the next win stores the real one.
    if (firstComplaint(key, stars)) eng::logWarning("level {} has {} stars stored; read as 0", level, stars);
    return 0;
}

int SavedProgress::ReadProgress() {
    const int stored = eng::prefs().getInt(StaticVariables::sv_iprefLevels);
    // 1 to 25 pass unchanged and 0 reads as 1. 26 reads as 25 silently, being the normal state
    // after the last win, while 27 also reads as 25 but is logged.
    if (stored >= 1 && stored <= kLastLevel) return stored;
    if (stored < 1) {
        if (firstComplaint(StaticVariables::sv_iprefLevels, stored))
            eng::logWarning("level progress {} is below the first level; read as 1", stored);
        return 1;
    }
    // Winning the last level stores the level after it, which is no level to start.
    if (stored > kLastLevel + 1 && firstComplaint(StaticVariables::sv_iprefLevels, stored))
        eng::logWarning("level progress {} is beyond the last level; read as {}", stored, kLastLevel);
    return kLastLevel;
}

int SavedProgress::ReadCoins() {
    const int coins = eng::prefs().getInt(StaticVariables::sv_iprefMoneyEarned);
    if (coins >= 0) return coins;
    if (firstComplaint(StaticVariables::sv_iprefMoneyEarned, coins))
        eng::logWarning("coin total {} read as 0: it is below zero", coins);
    return 0;
}

int SavedProgress::AddCoins(int amount) {
    // The sum is taken in 64 bits because two ints can overflow an int. A negative amount stops at
    // zero: 50 coins and -80 leave 0. A stored -30 counts as 0, so adding 10 stores 10.
    const std::int64_t sum = std::int64_t{ReadCoins()} + amount;
    const int total = sum > INT_MAX ? INT_MAX : (sum < 0 ? 0 : static_cast<int>(sum));
    if (sum > INT_MAX) eng::logWarning("coins: {} more would pass the largest balance; kept at {}", amount, total);
    eng::prefs().setInt(StaticVariables::sv_iprefMoneyEarned, total);
    return total;
}

} // namespace game
