/*
 * Adds the configured world-space and body-space forces and torques to the object's active
 * Rigidbody on each fixed update, skipping zero vectors so an idle component touches nothing.
 */
#include "engine/physics/ConstantForce.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/GameObject.hpp"

namespace eng {

void ConstantForce::fixedUpdate() {
    auto* rb = gameObject().getComponent<Rigidbody>();
    if (!rb || !rb->isActiveAndEnabled()) return;
    if (force != glm::vec3(0.0f)) rb->addForce(force);
    if (relativeForce != glm::vec3(0.0f)) rb->addRelativeForce(relativeForce);
    if (torque != glm::vec3(0.0f)) rb->addTorque(torque);
    if (relativeTorque != glm::vec3(0.0f)) rb->addRelativeTorque(relativeTorque);
}

} // namespace eng
