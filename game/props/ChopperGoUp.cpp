#include "game/props/ChopperGoUp.hpp"

#include "engine/physics/Collider.hpp"

namespace game {

void ChopperGoUp::reflect(eng::TypeBuilder<ChopperGoUp>& t) {
    t.field("plane", &ChopperGoUp::plane).field("moveY", &ChopperGoUp::moveY).field("moveTime", &ChopperGoUp::moveTime);
}

void ChopperGoUp::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    eng::GameObject* heli = plane.get();
    if (!heli) return;
    // Entering again starts the climb afresh from where the helicopter is; the earlier
    // climb stops so the two do not pull at it together.
    lift_.kill();
    lift_ = eng::tween::moveY(heli->transform(), static_cast<float>(moveY), moveTime).setEase(eng::Ease::Linear);
}

} // namespace game
