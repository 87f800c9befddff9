#include "game/level/LevelManager.hpp"

#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"

namespace game {

void LevelManager::reflect(eng::TypeBuilder<LevelManager>& t) {
    t.field("mg_levelDataArray", &LevelManager::mg_levelDataArray)
        .method<&LevelManager::ActivateLevel>("ActivateLevel")
        .method<&LevelManager::SendLevelData>("SendLevelData");
}

eng::GameObject* LevelManager::selectedLevel() const {
    const int n = StaticVariables::sv_ilevelSelected;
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
    eng::GameObject* level = selectedLevel();
    if (!level) return;
    if (!GameManager::staticscript) {
        eng::logError("No level lifecycle in this scene to set up level {}", StaticVariables::sv_ilevelSelected);
        return;
    }
    GameManager::staticscript->SetLevelData(*level);
}

void LevelManager::onEnable() {
    if (!staticscript) staticscript = this;
    ActivateLevel();
}

void LevelManager::start() { SendLevelData(); }

void LevelManager::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

} // namespace game
