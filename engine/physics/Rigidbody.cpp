/*
 * Holds a body's settings and pending forces in the component and passes them on to a Bullet body
 * reached through rec_. Setters store the value first, then either tell the PhysicsWorld through
 * changed() or write to the Bullet body directly. Velocities are read back from Bullet when there
 * is a body and from the stored copies otherwise. Continuous forces gather in force_ and torque_
 * until the next step, while linear impulses change the velocity at once.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/physics/PhysicsInternal.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

namespace eng {

using detail::toBt;
using detail::toGlm;

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .field("interpolate", &Rigidbody::interpolate_);
}

void Rigidbody::changed() {
    // Without a record there is nothing to update; the setter has already stored the value for
    // later.
    if (!rec_) return;
    if (auto* w = engine().module<PhysicsWorld>()) w->bodyChanged(*this);
}

void Rigidbody::setMass(float kg) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(kg >= 0.0f)) {
        logWarning("Rigidbody on \"{}\": mass {} is not valid; using 0", gameObject().name(), kg);
        kg = 0.0f;
    }
    if (kg == mass_) return;
    mass_ = kg;
    changed();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (rec_ && rec_->bt) {
        int f = rec_->bt->getFlags();
        if (on) {
            // The flag decides whether later changes of the world's gravity reach this body. It
            // does not alter the gravity the body already has, so that is set separately in both
            // branches.
            rec_->bt->setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
            if (auto* w = engine().module<PhysicsWorld>()) rec_->bt->setGravity(toBt(w->gravity()));
        } else {
            rec_->bt->setFlags(f | BT_DISABLE_WORLD_GRAVITY);
            rec_->bt->setGravity(btVector3(0, 0, 0));
        }
        // Bullet does not move a sleeping body, so a resting one would ignore the change until
        // something woke it.
        rec_->bt->activate(true);
    }
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    changed();
}

void Rigidbody::setDrag(float d) {
    drag_ = d < 0.0f ? 0.0f : d;
    changed();
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d < 0.0f ? 0.0f : d;
    changed();
}

void Rigidbody::setCenterOfMass(const glm::vec3& c) {
    centerOfMass_ = c;
    changed();
}

glm::vec3 Rigidbody::velocity() const {
    if (rec_ && rec_->bt) return toGlm(rec_->bt->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    velocity_ = v;
    // For a kinematic body the value stays in velocity_ and is not given to Bullet.
    if (rec_ && rec_->bt && !isKinematic_) {
        rec_->bt->setLinearVelocity(toBt(v));
        rec_->bt->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (rec_ && rec_->bt) return toGlm(rec_->bt->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (rec_ && rec_->bt && !isKinematic_) {
        rec_->bt->setAngularVelocity(toBt(w));
        rec_->bt->activate(true);
    }
}

glm::vec3 Rigidbody::position() const {
    // The record's pose counts only once it is marked as written; until then the Transform holds
    // the pose.
    if (rec_ && rec_->bt && rec_->written) return rec_->curPos;
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (rec_ && rec_->bt && rec_->written) return rec_->curRot;
    return transform().rotation();
}

void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
    case ForceMode::Force: force_ += f; break;
    // Force is mass times acceleration: 2 m/s² on a 3 kg body adds 6 N.
    case ForceMode::Acceleration: force_ += f * mass_; break;
    // A 6 N·s impulse on a 3 kg body adds 2 m/s. A mass of 0 adds nothing, which avoids a division
    // by zero.
    case ForceMode::Impulse: setVelocity(velocity() + (mass_ > 0.0f ? f / mass_ : glm::vec3(0.0f))); break;
    case ForceMode::VelocityChange: setVelocity(velocity() + f); break;
    }
}

void Rigidbody::addRelativeForce(const glm::vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint) {
    if (isKinematic_) return;
    force_ += f;
    // The centre of mass is a local offset, so it is scaled and rotated before the world position
    // is added. A force (0,10,0) applied 2 m along +x from it gives the torque (0,0,20).
    glm::vec3 centre = position() + rotation() * (centerOfMass_ * transform().lossyScale());
    torque_ += glm::cross(worldPoint - centre, f);
}

void Rigidbody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: torque_ += t; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange:
        if (rec_ && rec_->bt) {
            rec_->bt->applyTorqueImpulse(toBt(t));
            rec_->bt->activate(true);
        }
        break;
    }
}

void Rigidbody::addRelativeTorque(const glm::vec3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::stop() {
    // Pending forces are cleared too, or the next step would set the body moving again.
    force_ = torque_ = velocity_ = angularVelocity_ = glm::vec3(0.0f);
    if (rec_ && rec_->bt) {
        rec_->bt->setLinearVelocity(btVector3(0, 0, 0));
        rec_->bt->setAngularVelocity(btVector3(0, 0, 0));
        rec_->bt->clearForces();
    }
}

void Rigidbody::wakeUp() {
    if (rec_ && rec_->bt) rec_->bt->activate(true);
}

// A body that Bullet does not hold counts as awake.
bool Rigidbody::isSleeping() const { return rec_ && rec_->bt && !rec_->bt->isActive(); }

void Rigidbody::onEnable() {
    if (auto* w = engine().module<PhysicsWorld>()) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (!rec_) return;
    if (auto* w = engine().module<PhysicsWorld>()) w->removeBody(*this);
}

} // namespace eng
