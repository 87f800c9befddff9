/*
 * Turns the command name a button sends into an action. InputRecieved looks the name up in a fixed
 * table and passes it to one handler, which compares it again because several commands share a
 * handler. Handlers that change scene store the destination in StaticVariables::sv_sLoadScene
 * before "LoadScene" is opened; the others reach the current screens through static references.
 * Those references can be empty, so each handler tests what it fetched before using it.
 */
#include "game/core/UIInputHandler.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/SwipeCarousel.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/rewards/AdManager.hpp"
#include "game/ui/ResumeCountdown.hpp"
#include "game/ui/UIHandler.hpp"
#include "game/vehicle/CameraHandler.hpp"

#include <string_view>
#include <utility>

namespace game {

namespace {

/// The component a command acts on, or nullptr with a log line: a button wired to a command
/// whose screen is not in this scene does nothing instead of reaching for a missing screen.
template <class T> T* target(const eng::Ref<T>& slot, std::string_view command, std::string_view what) {
    // A null result is an ordinary outcome here, so callers must test it before use; command and
    // what serve only the log line.
    T* t = slot.get();
    if (!t) eng::logWarning("command \"{}\" ignored: this scene has no {}", command, what);
    return t;
}

} // namespace

// The registered string is what by-name callers must match, so it keeps the method's exact
// spelling.
void UIInputHandler::reflect(eng::TypeBuilder<UIInputHandler>& t) {
    t.method<&UIInputHandler::InputRecieved>("InputRecieved");
}

void UIInputHandler::LoadThroughLoadingScene(eng::Engine& engine, const std::string& scene) {
    // Stored before the load is requested, so the name is in place by the time the loading scene
    // reads it.
    StaticVariables::sv_sLoadScene = scene;
    engine.loadScene("LoadScene");
}

void UIInputHandler::InputRecieved(std::string _inputName) {
    // The state test stands before the lookup, so one check covers the whole table and no handler
    // has to repeat it.
    if (_inputName.empty() || StaticVariables::enum_MenuState == e_MenuState::None) return;
    using Handler = void (UIInputHandler::*)(const std::string&);
    // Built once, on the first command. A handler's last else takes whatever its earlier tests did
    // not name, so a new command needs its own branch as well as a row here: a name added for
    // CarCommand alone would act as "PrevCar", and one added for StorePage would open MoreGames.
    static const std::pair<std::string_view, Handler> kCommands[] = {
        {"Play", &UIInputHandler::SceneChange},     {"LevelBack", &UIInputHandler::SceneChange},
        {"Upgrade", &UIInputHandler::SceneChange},  {"CarBack", &UIInputHandler::SceneChange},
        {"Home", &UIInputHandler::SceneChange},     {"Retry", &UIInputHandler::SceneChange},
        {"Next", &UIInputHandler::SceneChange},     {"CarSelect", &UIInputHandler::CarCommand},
        {"BuyCar", &UIInputHandler::CarCommand},    {"NextCar", &UIInputHandler::CarCommand},
        {"PrevCar", &UIInputHandler::CarCommand},   {"LevelSelect", &UIInputHandler::LevelSelect},
        {"Pause", &UIInputHandler::InLevelCommand}, {"Resume", &UIInputHandler::InLevelCommand},
        {"Settings", &UIInputHandler::MenuCommand}, {"MenuHome", &UIInputHandler::MenuCommand},
        {"About", &UIInputHandler::MenuCommand},    {"RateUs", &UIInputHandler::StorePage},
        {"MoreGames", &UIInputHandler::StorePage},  {"Video200", &UIInputHandler::LogOnly},
    };
    // The return leaves the method at the first match, so at most one handler runs per command.
    for (const auto& [name, handler] : kCommands)
        if (name == _inputName) return (this->*handler)(_inputName);
    // Any other name: nothing.
}

void UIInputHandler::SceneChange(const std::string& in) {
    eng::Engine& e = engine();
    if (in == "Play" || in == "LevelBack") {
        LoadThroughLoadingScene(e, "CarSelection");
    } else if (in == "Upgrade") {
        // The same two steps as LoadThroughLoadingScene, written out because the ad request goes
        // between them. "Home" instead asks for its ad after the load has been requested.
        StaticVariables::sv_sLoadScene = "CarSelection";
        if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
        e.loadScene("LoadScene");
    } else if (in == "CarBack") {
        LoadThroughLoadingScene(e, "MenuScene");
    } else if (in == "Home") {
        LoadThroughLoadingScene(e, "MenuScene");
        if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
    } else if (in == "Retry") {
        // Replays the scene of the current theme. With a theme number other than 1 or 2 nothing is
        // loaded and the stored destination stays as it was.
        if (StaticVariables::sv_iThemeNumber == 1) LoadThroughLoadingScene(e, "Game_Theme_1");
        else if (StaticVariables::sv_iThemeNumber == 2) LoadThroughLoadingScene(e, "Game_Theme_2");
    } else if (in == "Next") {
        const int level = StaticVariables::sv_ilevelSelected;
        eng::logError("level is ::{}", level);
        // Levels 25 and 26 lead back to the main menu; after another level, 24 for instance, the
        // player returns to level selection.
        if (level == 25 || level == 26) {
            eng::logInfo("scene menu");
            LoadThroughLoadingScene(e, "MenuScene");
        } else {
            LoadThroughLoadingScene(e, "LevelSelection");
        }
    }
}

// The showroom's commands act on the car the showroom camera has in view.
void UIInputHandler::CarCommand(const std::string& in) {
    // Fetched once for all four commands, since each of them depends on the car in view.
    CameraHandler* camera = target(CameraHandler::staticscript, in, "showroom camera");
    if (!camera) return;
    if (in == "CarSelect") {
        // Kept in a static because the camera belongs to the showroom scene, which is about to be
        // left.
        StaticVariables::sv_iselectedCar = camera->CarSelected();
        LoadThroughLoadingScene(engine(), "LevelSelection");
    } else if (in == "BuyCar") {
        // The camera counts cars from 1 and BuyVehicle from 0, so car 3 is bought as index 2.
        // BuyVehicle checks the range itself.
        if (CarSelectionUIHandler* screen = target(CarSelectionUIHandler::staticscript, in, "car-selection screen"))
            screen->BuyVehicle(camera->mi_carIndex - 1);
    } else {
        // Shared by "NextCar" and "PrevCar". The click is optional: without a sound manager the
        // camera still moves.
        if (SoundManager* sound = SoundManager::staticscript.get()) sound->NextCarClick();
        if (in == "NextCar") camera->NextCar();
        else camera->PrevCar();
    }
}

// Starts the level centred on the carousel, when the player's progress allows it.
void UIInputHandler::LevelSelect(const std::string& in) {
    // Both screens are looked up before either is tested, so a scene lacking both logs both.
    LevelCarousel* carousel = target(LevelCarousel::Instance, in, "level carousel");
    eng::SwipeCarousel* swipe = carousel ? carousel->swipe.get() : nullptr;
    LevelSelectionManager* screen = target(LevelSelectionManager::staticscript, in, "level-selection screen");
    if (!swipe || !screen) return;
    // The carousel counts pages from 0 and levels count from 1: page 4 is level 5, which starts
    // only when the saved progress is at least 5. A locked level is refused silently.
    const int level = swipe->currentIndex + 1;
    if (SavedProgress::ReadProgress() < level) return;
    // Set before ThemeLoad, so whatever that call starts already sees the chosen level.
    StaticVariables::sv_iInitialLevel = level;
    screen->ThemeLoad();
}

void UIInputHandler::InLevelCommand(const std::string& in) {
    // A suspended level answers these itself: its clock is held until a 3-2-1 count.
    if (ResumeCountdown* count = ResumeCountdown::Instance.get(); count && count->Intercepts(in)) return;
    if (in == "Pause") {
        // The car and the interface are handled independently, so a scene with only one of them
        // still pauses that one. "Resume" below mirrors this.
        if (PlayerManager* player = PlayerManager::staticscript.get()) player->StopCar();
        if (UIHandler* ui = UIHandler::staticscript.get()) ui->PauseUI();
    } else {
        if (PlayerManager* player = PlayerManager::staticscript.get()) player->StartCar();
        if (UIHandler* ui = UIHandler::staticscript.get()) ui->ResumeUI();
    }
}

// The settings panel opens from the menu and closes back to it; the about panel toggles.
void UIInputHandler::MenuCommand(const std::string& in) {
    const e_MenuState state = StaticVariables::enum_MenuState;
    // State is checked before the menu is looked up, so a press in the wrong state is dropped
    // without a log line. "About" has no state test of its own.
    if (in == "Settings" && state != e_MenuState::Menu) return;
    if (in == "MenuHome" && state != e_MenuState::Settings) return;
    MenuManager_New* menu = target(MenuManager_New::staticscript, in, "main menu");
    if (!menu) return;
    // SettingsIn yields a sequence that this component has to run, while the other three are plain
    // calls. The about branch reads b_about to choose between closing and opening.
    if (in == "Settings") startSequence(menu->SettingsIn(0.15f));
    else if (in == "MenuHome") menu->SettingsOut();
    else if (menu->b_about) menu->AboutInfoOut();
    else menu->AboutInfoIn();
}

// The store pages belong to the ad manager, which lives from the splash on.
void UIInputHandler::StorePage(const std::string& in) {
    if (in == "RateUs") eng::logInfo("rate here");
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        eng::logWarning("command \"{}\" ignored: there is no ad manager", in);
        return;
    }
    // The table sends only "RateUs" and "MoreGames" here, so the else stands for the second.
    if (in == "RateUs") ads->RateUS();
    else ads->MoreGames();
}

void UIInputHandler::LogOnly(const std::string&) { eng::logError("Show reward Video"); }

} // namespace game
