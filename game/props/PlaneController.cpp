/*
 * Picks the child to launch once at start, then on a Player trigger sets its path follower going
 * and enables its audio source. Either component may be absent without stopping the other.
 */
#include "game/props/PlaneController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Transform.hpp"
#include "game/props/BezierController.hpp"

namespace game {

void PlaneController::reflect(eng::TypeBuilder<PlaneController>& t) { t.field("plane", &PlaneController::plane); }

void PlaneController::start() {
    // Drops any value loaded from the scene, so without a matching child the reference stays null
    // and the trigger does nothing.
    plane.reset();
    for (eng::Transform* child : transform().children())
        if (child->gameObject().name() == "AiCar") {
            plane = &child->gameObject();
            break;
        }
}

void PlaneController::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    eng::GameObject* p = plane.get();
    if (!p) return;
    if (auto* follower = p->getComponent<BezierController>()) follower->started = true;
    if (auto* engineSound = p->getComponent<eng::AudioSource>()) engineSound->setEnabled(true);
}

} // namespace game
