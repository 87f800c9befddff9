/*
 * Turns the game and menu states into text and puts the state shared between scenes back to its
 * starting values.
 */
#include "game/core/StaticVariables.hpp"

namespace game {

const char* toString(e_GameState s) {
    switch (s) {
    case e_GameState::None: return "None";
    case e_GameState::Gameplay: return "Gameplay";
    case e_GameState::LevelFail: return "LevelFail";
    case e_GameState::PreLevelFail: return "PreLevelFail";
    case e_GameState::LevelComplete: return "LevelComplete";
    case e_GameState::Pause: return "Pause";
    case e_GameState::Tutorial: return "Tutorial";
    }
    // Reached when the number matches no enumerator. With no default case, compilers can warn
    // about an enumerator that was added but not handled.
    return "?";
}

const char* toString(e_MenuState s) {
    switch (s) {
    case e_MenuState::None: return "None";
    case e_MenuState::Menu: return "Menu";
    case e_MenuState::Settings: return "Settings";
    case e_MenuState::MoreGames: return "MoreGames";
    case e_MenuState::LevelSelection: return "LevelSelection";
    case e_MenuState::CarSelection: return "CarSelection";
    case e_MenuState::LevelFail: return "LevelFail";
    case e_MenuState::PreLevelFail: return "PreLevelFail";
    case e_MenuState::Pause: return "Pause";
    case e_MenuState::LevelWin: return "LevelWin";
    case e_MenuState::Gameplay: return "Gameplay";
    }
    return "?";
}

// These values repeat the initialisers in the header, so a new mutable member needs a line here
// too. With sv_sLoadScene cleared, LoadingPage falls back to its menu scene.
void StaticVariables::reset() {
    enum_GameState = e_GameState::None;
    enum_MenuState = e_MenuState::None;
    mCurrentScene = e_SCENE_STATE::None;
    sv_ilevelSelected = 0;
    sv_iselectedCar = 0;
    sv_iInitialLevel = 0;
    sv_iThemeNumber = 0;
    sv_sLoadScene.clear();
    sv_bsound = false;
}

} // namespace game
