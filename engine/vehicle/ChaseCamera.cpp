#include "engine/vehicle/ChaseCamera.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"

namespace eng {

void ChaseCamera::setTarget(Transform* target) {
    target_ = target;
    if (!target) return;
    transform().setPosition(target->position() + offset);
    if (auto* follow = gameObject().getComponent<ChaseCameraAutoFollow>(); follow && follow->isActiveAndEnabled())
        follow->snap();
}

void ChaseCamera::setTarget(GameObject* target) { setTarget(target ? &target->transform() : nullptr); }

void ChaseCamera::start() {
    if (Transform* t = target_.get()) transform().setPosition(t->position() + offset);
}

void ChaseCamera::lateUpdate() {
    if (Transform* t = target_.get()) transform().setPosition(t->position() + offset);
}

} // namespace eng
