/*
 * Passes a collider's life and edits on to the PhysicsWorld module, if there is one: enabling adds
 * the collider, disabling removes it, and edits are reported only while rec_ is set.
 */
#include "engine/physics/Collider.hpp"

#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"

namespace eng {

namespace {
PhysicsWorld* worldOf(const Component& c) { return c.engine().module<PhysicsWorld>(); }
} // namespace

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (!rec_) return;
    if (auto* w = worldOf(*this)) w->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // With a record, the world's own link answers, null meaning static; without one, the hierarchy
    // is searched.
    if (rec_) return rec_->body ? rec_->body->rb : nullptr;
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    if (auto* w = worldOf(*this)) w->addCollider(*this);
}

void Collider::onDisable() {
    if (!rec_) return;
    if (auto* w = worldOf(*this)) w->removeCollider(*this);
}

} // namespace eng
