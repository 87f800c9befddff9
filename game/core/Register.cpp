/*
 * Fills the name-to-number tables of four game enums, then registers the core components with the
 * type registry under text names. The numbers are written by hand, so a change to an enum in
 * StaticVariables.hpp has to be repeated here.
 */
#include "game/Register.hpp"

#include "game/core/DontDestroyOnLoad.hpp"
#include "game/core/KeyCommands.hpp"
#include "game/core/LoadingPage.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/core/XMLMenu.hpp"

namespace game {

void registerCore(eng::TypeRegistry& types) {
    eng::EnumTable<e_GameState>::set({{"None", 0},
                                      {"Gameplay", 1},
                                      {"LevelFail", 2},
                                      {"PreLevelFail", 3},
                                      {"LevelComplete", 4},
                                      {"Pause", 5},
                                      {"Tutorial", 6}});
    // 3 is skipped here as it is in the enum: MoreGames is 4, so a number cannot be taken from a
    // name's place in the list.
    eng::EnumTable<e_MenuState>::set({{"None", 0},
                                      {"Menu", 1},
                                      {"Settings", 2},
                                      {"MoreGames", 4},
                                      {"LevelSelection", 5},
                                      {"CarSelection", 6},
                                      {"LevelFail", 7},
                                      {"PreLevelFail", 8},
                                      {"Pause", 9},
                                      {"LevelWin", 10},
                                      {"Gameplay", 11}});
    eng::EnumTable<e_SCENE_STATE>::set(
        {{"None", 0}, {"Menu", 1}, {"LevelSelection", 2}, {"CarSelection", 3}, {"GamePlay", 4}, {"DailyBonus", 5}});
    eng::EnumTable<e_MissionType>::set({{"None", 0}, {"TimerBased", 1}, {"Crash", 2}});
    // Each string is the name the component is registered under, spelled the same as its class.
    types.add<XMLMenu>("XMLMenu");
    types.add<KeyCommands>("KeyCommands");
    types.add<LoadingPage>("LoadingPage");
    types.add<DontDestroyOnLoad>("DontDestroyOnLoad");
    types.add<UIInputHandler>("UIInputHandler");
}

} // namespace game
