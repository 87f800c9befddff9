/*
 * Lets a set of barrels go when a collider tagged "Player" enters this trigger.
 */
#include "game/props/BarrelController.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/support/Log.hpp"

namespace game {

void BarrelController::reflect(eng::TypeBuilder<BarrelController>& t) {
    t.field("allBarrels", &BarrelController::allBarrels);
}

void BarrelController::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    eng::logError("triggered");
    for (auto& ref : allBarrels) {
        eng::logError("triggered");
        eng::GameObject* barrel = ref.get();
        // An empty entry is skipped so that the remaining barrels still fall.
        if (!barrel) continue;
        if (auto* rb = barrel->getComponent<eng::Rigidbody>()) {
            // Both switches are needed, as gravity does not move a kinematic body.
            rb->setUseGravity(true);
            rb->setIsKinematic(false);
        }
    }
}

} // namespace game
