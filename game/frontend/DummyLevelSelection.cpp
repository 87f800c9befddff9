/*
 * Keeps the truck level panel in step with stored progress and turns a button press into a scene
 * load. UpdateLocks does all the drawing, once at start and again just before the panel opens, so
 * progress made in between is shown. LevelSelected checks the range and the lock itself instead of
 * relying on the button state, then hands its choice to the next scene through StaticVariables.
 * Opening and selecting are ignored while the menu state is None; closing works in any state.
 */
#include "game/frontend/DummyLevelSelection.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/TruckProgress.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/level/BestTimes.hpp"

namespace game {

void DummyLevelSelection::reflect(eng::TypeBuilder<DummyLevelSelection>& t) {
    t.field("mg_panel", &DummyLevelSelection::mg_panel)
        .field("mg_levelButtons", &DummyLevelSelection::mg_levelButtons)
        .field("mg_locks", &DummyLevelSelection::mg_locks)
        .field("mg_stars", &DummyLevelSelection::mg_stars)
        .field("mtext_bests", &DummyLevelSelection::mtext_bests)
        .method<&DummyLevelSelection::LevelSelected>("LevelSelected")
        .method<&DummyLevelSelection::OpenPanel>("OpenPanel")
        .method<&DummyLevelSelection::ClosePanel>("ClosePanel")
        .method<&DummyLevelSelection::UpdateLocks>("UpdateLocks");
}

void DummyLevelSelection::start() {
    if (eng::GameObject* panel = mg_panel.get()) panel->setActive(false);
    UpdateLocks();
}

void DummyLevelSelection::UpdateLocks() {
    const int open = TruckProgress::Levels();
    // The button list sets how many levels are drawn. The other lists run parallel to it, and a
    // shorter list or an empty reference just leaves that part out.
    for (std::size_t i = 0; i < mg_levelButtons.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        if (eng::Button* b = mg_levelButtons[i].get()) b->interactable = level <= open;
        if (i < mg_locks.size())
            if (eng::GameObject* lock = mg_locks[i].get()) lock->setActive(level > open);
        if (i < mg_stars.size())
            if (eng::GameObject* stars = mg_stars[i].get()) {
                const int won = TruckProgress::ReadStars(level);
                // Counts the images in the order they are found: with 2 stars won, images 0 and 1
                // are lit and image 2 stays empty.
                int k = 0;
                for (eng::Image* star : stars->getComponentsInChildren<eng::Image>(true))
                    star->sprite = k++ < won ? "star" : "star_empty";
            }
        if (i < mtext_bests.size())
            if (eng::Text* best = mtext_bests[i].get()) {
                const std::optional<std::string> label =
                    level > open ? std::nullopt : BestTimes::LabelOf(TruckProgress::kRunLevelOffset + level);
                // A level without a label keeps its old text, which does not show because the
                // object is switched off.
                if (label) best->text = *label;
                best->gameObject().setActive(label.has_value());
            }
    }
}

void DummyLevelSelection::OpenPanel() {
    // While the screen moves its buttons wait, as every command of the screen does.
    if (StaticVariables::enum_MenuState == e_MenuState::None) return;
    UpdateLocks();
    if (eng::GameObject* panel = mg_panel.get()) panel->setActive(true);
}

void DummyLevelSelection::ClosePanel() {
    if (eng::GameObject* panel = mg_panel.get()) panel->setActive(false);
}

void DummyLevelSelection::LevelSelected(int levelNumber) {
    if (StaticVariables::enum_MenuState == e_MenuState::None) return;
    // The range is tested before the lock, so a wrongly wired button is logged as an error and a
    // locked level only as information.
    if (levelNumber < 1 || levelNumber > TruckProgress::kLevels) {
        eng::logError("There is no truck level {}; the truck theme has levels 1..{}", levelNumber,
                      TruckProgress::kLevels);
        return;
    }
    if (levelNumber > TruckProgress::Levels()) {
        eng::logInfo("Truck level {} is locked", levelNumber);
        return;
    }
    // The theme is set too, so that "Retry" replays the level in the truck scene.
    StaticVariables::sv_iThemeNumber = 2;
    StaticVariables::sv_ilevelSelected = levelNumber;
    UIInputHandler::LoadThroughLoadingScene(engine(), "Game_Theme_2");
}

} // namespace game
