#include "game/level/LevelComplete.hpp"

#include "engine/physics/Collider.hpp"
#include "game/level/GameManager.hpp"

namespace game {

void LevelComplete::reflect(eng::TypeBuilder<LevelComplete>& t) {
    t.method<&LevelComplete::LevelCompleteM>("LevelCompleteM");
}

void LevelComplete::onTriggerEnter(eng::Collider& other) {
    // Every entry schedules its own call; the lifecycle ignores a win once the level is over.
    if (other.gameObject().compareTag("Player")) invoke("LevelCompleteM", kDelay);
}

void LevelComplete::LevelCompleteM() {
    if (GameManager::staticscript) GameManager::staticscript->LevelComplete();
}

} // namespace game
