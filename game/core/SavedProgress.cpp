#include "game/core/SavedProgress.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"

namespace game {

const std::string& SavedProgress::defaultLevelVideoCounts() {
    static const std::string s = [] {
        std::string out;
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
    const int videoDefaults[] = {2, 3, 4, 5, 7, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) intKey(*videoKeys[i], videoDefaults[i]);
    intKey(SV::sv_helpShow, 0);
    strKey(SV::sv_LevelSelectionArray, kDefaultLevelFlags);
    strKey(SV::sv_LevelSelectionWatchVideoArray, defaultLevelVideoCounts());
    if (!p.hasKey(SV::sv_ipreftutorial)) {
        p.setInt(SV::sv_ipreftutorial, 0);
        eng::logInfo("show new tutorial");
    }
    strKey(SV::isshareFB, "false");
}

char SavedProgress::ReadFlag(std::string_view key, int position) {
    if (position < 0) return '0';
    std::string s = eng::prefs().getString(key);
    return static_cast<std::size_t>(position) < s.size() ? s[static_cast<std::size_t>(position)] : '0';
}

bool SavedProgress::WriteFlag(std::string_view key, int position, char flag) {
    if (position < 0) {
        eng::logError("flag {} of \"{}\" does not exist", position, key);
        return false;
    }
    std::string s = eng::prefs().getString(key);
    if (s.size() <= static_cast<std::size_t>(position)) s.resize(static_cast<std::size_t>(position) + 1, '0');
    s[static_cast<std::size_t>(position)] = flag;
    eng::prefs().setString(key, s);
    return true;
}

std::string SavedProgress::StarsKey(int level) { return StaticVariables::_levelStarsData + std::to_string(level); }

int SavedProgress::ReadStars(int level) { return eng::prefs().getInt(StarsKey(level)); }

} // namespace game
