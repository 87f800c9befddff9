/*
 * Hands a ray-cast wheel to the PhysicsWorld and reads its state back from the Bullet vehicle.
 * Pose, contact, speed and length queries go through infoOf() and fall back to rest values when it
 * gives null, so they can be called before the vehicle exists.
 */
#include "engine/physics/WheelCollider.hpp"

#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"

namespace eng {

using detail::toBt;
using detail::toGlm;

void WheelCollider::reflect(TypeBuilder<WheelCollider>& t) {
    t.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionStiffness", &WheelCollider::suspensionStiffness)
        .field("suspensionCompression", &WheelCollider::suspensionCompression)
        .field("suspensionDamping", &WheelCollider::suspensionDamping)
        .field("maxSuspensionForce", &WheelCollider::maxSuspensionForce)
        .field("frictionSlip", &WheelCollider::frictionSlip)
        .field("rollInfluence", &WheelCollider::rollInfluence)
        .field("center", &WheelCollider::center)
        .field("motorTorque", &WheelCollider::motorTorque_)
        .field("brakeTorque", &WheelCollider::brakeTorque_)
        .field("steerAngle", &WheelCollider::steerAngle_);
}

namespace {
// Gives null unless the record, its body, the vehicle and the wheel index are all usable, so
// callers need a single check. The index is compared with the vehicle's current wheel count.
const btWheelInfo* infoOf(const detail::WheelRec* r) {
    if (!r || !r->body || !r->body->vehicle || r->index < 0 || r->index >= r->body->vehicle->getNumWheels())
        return nullptr;
    return &r->body->vehicle->getWheelInfo(r->index);
}
} // namespace

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
    if (const btWheelInfo* wi = infoOf(rec_)) {
        const detail::BodyRec& b = *rec_->body;
        // The wheel's pose is taken relative to the simulated body and then applied to the drawn
        // one, so wheels stay fixed to an interpolated body. With no rotation, a body simulated at
        // x=5 but drawn at 4.9 moves a wheel from 6 to 5.9.
        btTransform local = b.bt->getWorldTransform().inverse() * wi->m_worldTransform;
        const Transform& bt = b.rb->transform();
        // Bullet places a body's origin at its centre of mass, so the Transform's position is
        // shifted by the rotated b.com to match.
        btTransform drawn(toBt(bt.rotation()), toBt(bt.position() + bt.rotation() * b.com));
        btTransform w = drawn * local;
        position = toGlm(w.getOrigin());
        rotation = glm::normalize(toGlm(w.getRotation()));
        return;
    }
    const Transform& t = transform();
    const Rigidbody* rb = attachedRigidbody();
    // The rest pose hangs the wheel at full suspension length along the body's down axis, or along
    // the world's when there is no body.
    glm::vec3 down = rb ? -rb->transform().up() : glm::vec3(0, -1, 0);
    position = t.position() + t.rotation() * (center * t.lossyScale()) + down * suspensionDistance;
    rotation = t.rotation();
}

bool WheelCollider::isGrounded() const {
    const btWheelInfo* wi = infoOf(rec_);
    return wi && wi->m_raycastInfo.m_isInContact;
}

float WheelCollider::rpm() const {
    const btWheelInfo* wi = infoOf(rec_);
    if (!wi) return 0.0f;
    float dt = engine().time().fixedDeltaTime;
    if (dt <= 0.0f) return 0.0f;
    // Radians per step become radians per second, then turns per minute: 0.2 rad in a 0.02 s step
    // is 10 rad/s, about 95.5 rpm.
    return wi->m_deltaRotation / dt * 60.0f / (2.0f * 3.14159265358979f);
}

float WheelCollider::suspensionLength() const {
    const btWheelInfo* wi = infoOf(rec_);
    return wi ? wi->m_raycastInfo.m_suspensionLength : suspensionDistance;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    // The record's body comes first; the search through the parents serves a wheel that has none
    // yet.
    if (rec_ && rec_->body) return rec_->body->rb;
    return gameObject().getComponentInParent<Rigidbody>();
}

void WheelCollider::onEnable() {
    if (auto* w = engine().module<PhysicsWorld>()) w->addWheel(*this);
}

void WheelCollider::onDisable() {
    if (!rec_) return;
    if (auto* w = engine().module<PhysicsWorld>()) w->removeWheel(*this);
}

} // namespace eng
