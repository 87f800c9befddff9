#include "game/core/UIInputHandler.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/runtime/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/UIHandler.hpp"

namespace game {

void UIInputHandler::reflect(eng::TypeBuilder<UIInputHandler>& t) {
    t.method<&UIInputHandler::InputRecieved>("InputRecieved");
}

void UIInputHandler::LoadThroughLoadingScene(eng::Engine& engine, const std::string& scene) {
    StaticVariables::sv_sLoadScene = scene;
    engine.loadScene("LoadScene");
}

void UIInputHandler::InputRecieved(std::string _inputName) {
    if (_inputName.empty() || StaticVariables::enum_MenuState == e_MenuState::None) return;
    eng::Engine& e = engine();
    const std::string& in = _inputName;

    if (in == "Play" || in == "LevelBack") {
        LoadThroughLoadingScene(e, "CarSelection");
    } else if (in == "Upgrade") {
        // The interstitial of the advertising manager shows here once the game has one.
        LoadThroughLoadingScene(e, "CarSelection");
    } else if (in == "CarBack") {
        LoadThroughLoadingScene(e, "MenuScene");
    } else if (in == "Home") {
        LoadThroughLoadingScene(e, "MenuScene");
        // Followed by the advertising manager's interstitial once the game has one.
    } else if (in == "Retry") {
        if (StaticVariables::sv_iThemeNumber == 1) LoadThroughLoadingScene(e, "Game_Theme_1");
        else if (StaticVariables::sv_iThemeNumber == 2) LoadThroughLoadingScene(e, "Game_Theme_2");
    } else if (in == "Next") {
        const int level = StaticVariables::sv_ilevelSelected;
        eng::logError("level is ::{}", level);
        if (level == 25 || level == 26) {
            eng::logInfo("scene menu");
            LoadThroughLoadingScene(e, "MenuScene");
        } else {
            LoadThroughLoadingScene(e, "LevelSelection");
        }
    } else if (in == "Pause") {
        if (PlayerManager* player = PlayerManager::staticscript.get()) player->StopCar();
        if (UIHandler* ui = UIHandler::staticscript.get()) ui->PauseUI();
    } else if (in == "Resume") {
        if (PlayerManager* player = PlayerManager::staticscript.get()) player->StartCar();
        if (UIHandler* ui = UIHandler::staticscript.get()) ui->ResumeUI();
    } else if (in == "RateUs") {
        eng::logInfo("rate here");
    } else if (in == "Video200") {
        eng::logError("Show reward Video");
    }
    // "MoreGames" and any other name: nothing.
}

} // namespace game
