/*
 * Switches on every animator of both doors when a collider tagged Player enters the trigger;
 * nothing here switches them off again.
 */
#include "game/props/DoorOpen.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/tween/Animator.hpp"

namespace game {

void DoorOpen::reflect(eng::TypeBuilder<DoorOpen>& t) {
    t.field("door1", &DoorOpen::door1).field("door2", &DoorOpen::door2);
}

void DoorOpen::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (eng::GameObject* door : {door1.get(), door2.get()}) {
        // A door reference that yields null is skipped, so the other door still opens.
        if (!door) continue;
        for (auto* anim : door->getComponents<eng::Animator>()) anim->setEnabled(true);
    }
}

} // namespace game
