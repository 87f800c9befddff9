/*
 * Turns the level number in StaticVariables::sv_ilevelSelected into an object of the scene and
 * starts that level. onEnable publishes the instance and switches the object on; start then checks
 * its LevelData and passes the object to GameManager::staticscript. Both steps go through
 * selectedLevel, so a number without an object is logged by each of them. A level that cannot be
 * played ends in refuseLevel, which leaves for the menu or fails the level.
 */
#include "game/level/LevelManager.hpp"

#include "engine/io/Content.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"

namespace game {

void LevelManager::reflect(eng::TypeBuilder<LevelManager>& t) {
    t.field("mg_levelDataArray", &LevelManager::mg_levelDataArray, eng::required)
        .method<&LevelManager::ActivateLevel>("ActivateLevel")
        .method<&LevelManager::SendLevelData>("SendLevelData")
        .check(&LevelManager::CheckLevels);
}

void LevelManager::CheckLevels(eng::CheckReport& report) const {
    for (std::size_t i = 0; i < mg_levelDataArray.size(); ++i) {
        const eng::GameObject* level = mg_levelDataArray[i].get();
        if (level && !level->getComponent<LevelData>())
            report.problem("mg_levelDataArray",
                           "level " + std::to_string(i + 1) + " (\"" + level->path() + "\") has no LevelData");
    }
}

eng::GameObject* LevelManager::selectedLevel() const {
    const int n = StaticVariables::sv_ilevelSelected;
    // Level numbers start at 1: with 3 entries, 1 to 3 pass and 3 reads index 2. The n < 1 test
    // has to come first, because a negative number cast to size_t would become huge, and the range
    // test has to come before the element is read.
    if (n < 1 || static_cast<std::size_t>(n) > mg_levelDataArray.size() ||
        !mg_levelDataArray[static_cast<std::size_t>(n - 1)]) {
        eng::logError("Level {} has no level object in this scene ({} levels)", n, mg_levelDataArray.size());
        return nullptr;
    }
    return mg_levelDataArray[static_cast<std::size_t>(n - 1)].get();
}

void LevelManager::ActivateLevel() {
    if (eng::GameObject* level = selectedLevel()) level->setActive(true);
}

void LevelManager::SendLevelData() {
    const int n = StaticVariables::sv_ilevelSelected;
    eng::GameObject* level = selectedLevel();
    if (!level) return refuseLevel();
    // Without a GameManager nothing can take the level, so this stops with a log and does not go
    // through refuseLevel.
    if (!GameManager::staticscript) {
        eng::logError("No level lifecycle in this scene to set up level {}", n);
        return;
    }
    const LevelData* data = level->getComponent<LevelData>();
    if (!data) {
        eng::logError("Level {} (\"{}\") has no LevelData", n, level->path());
        return refuseLevel();
    }
    eng::CheckReport report;
    data->CheckPlayable(report);
    // Each problem is logged before the level is refused, so one attempt shows them together.
    if (!report.ok()) {
        for (const auto& p : report.problems())
            eng::logError("Level {} cannot be played: {}: LevelData{}{}: {}", n, level->path(),
                          p.field.empty() ? "" : ".", p.field, p.message);
        return refuseLevel();
    }
    GameManager::staticscript->SetLevelData(*level);
}

void LevelManager::refuseLevel() {
    eng::Engine& e = engine();
    // Both scenes must be in the build, since the way to the menu runs through the loading scene.
    if (e.hasContent() && e.content().buildIndexOf("LoadScene") >= 0 && e.content().buildIndexOf("MenuScene") >= 0) {
        eng::logError("Level {} is left for the menu", StaticVariables::sv_ilevelSelected);
        UIInputHandler::LoadThroughLoadingScene(e, "MenuScene");
    } else if (GameManager* gm = GameManager::staticscript.get()) {
        gm->LevelFail();
    }
}

void LevelManager::onEnable() {
    // The first enabled instance keeps the slot, and onDisable clears it only for that same
    // instance.
    if (!staticscript) staticscript = this;
    ActivateLevel();
}

void LevelManager::start() { SendLevelData(); }

void LevelManager::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

} // namespace game
