/*
 * Turns the car's first pass through a trigger into the scene's resume point. The marker registers
 * its own transform with SavePointHandler, then moves itself to the car's height and switches
 * itself off, so the handler refers to the marker at its adjusted place.
 */
#include "game/level/SavePoint.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/SavePointHandler.hpp"

namespace game {

void SavePoint::reflect(eng::TypeBuilder<SavePoint>& t) {
    t.field("hasEntered", &SavePoint::hasEntered)
        .field("YDisplacementCompensation", &SavePoint::YDisplacementCompensation)
        .method<&SavePoint::DisableText>("DisableText");
}

void SavePoint::onTriggerEnter(eng::Collider& other) {
    if (!hasEntered || !other.gameObject().compareTag("Player")) return;
    // Without a handler the pass is still used up: the marker moves and goes inactive, with only
    // the warning logged.
    if (SavePointHandler* handler = SavePointHandler::_instance.get()) handler->LastSavePointTransform = &transform();
    else eng::logWarning("Save point \"{}\" passed, but the scene has no SavePointHandler", gameObject().name());

    const glm::vec3 here = transform().position();
    // Only the height comes from the car: a marker at (10, 0, 5) passed by a car at height 1.2
    // moves to (10, 1.2, 5).
    YDisplacementCompensation = glm::vec3(here.x, other.transform().position().y, here.z);
    transform().setPosition(YDisplacementCompensation);
    hasEntered = false;
    gameObject().setActive(false);

    const int level = StaticVariables::sv_ilevelSelected;
    if (level == 1 || level == 2) {
        GameManager* gm = GameManager::staticscript.get();
        if (gm && gm->checkPointText) gm->checkPointText->setActive(true);
        // Delayed calls still fire on an inactive object, so the label is hidden again.
        invoke(&SavePoint::DisableText, 0.65f);
    }
}

void SavePoint::DisableText() {
    GameManager* gm = GameManager::staticscript.get();
    if (gm && gm->checkPointText) gm->checkPointText->setActive(false);
}

} // namespace game
