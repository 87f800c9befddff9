/*
 * Keeps a joint's settings and passes them to the PhysicsWorld, which is told when the joint is
 * enabled, disabled or edited. Setters store the value first and then call changed(), which does
 * nothing until the joint has a record. Edits to the connected body or an anchor also mark the
 * record dirty, while motions and limits only notify the world.
 */
#include "engine/physics/ConfigurableJoint.hpp"

#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"

namespace eng {

void ConfigurableJoint::reflect(TypeBuilder<ConfigurableJoint>& t) {
    t.field("connectedBody", &ConfigurableJoint::connectedBody_)
        .field("anchor", &ConfigurableJoint::anchor_)
        .field("connectedAnchor", &ConfigurableJoint::connectedAnchor_)
        .field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor_)
        .field("enableCollision", &ConfigurableJoint::enableCollision_)
        .field("xMotion", &ConfigurableJoint::xMotion_)
        .field("yMotion", &ConfigurableJoint::yMotion_)
        .field("zMotion", &ConfigurableJoint::zMotion_)
        .field("angularXMotion", &ConfigurableJoint::angularXMotion_)
        .field("angularYMotion", &ConfigurableJoint::angularYMotion_)
        .field("angularZMotion", &ConfigurableJoint::angularZMotion_)
        .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit_)
        .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit_)
        .field("angularYLimit", &ConfigurableJoint::angularYLimit_)
        .field("angularZLimit", &ConfigurableJoint::angularZLimit_)
        .field("linearLimit", &ConfigurableJoint::linearLimit_);
}

Rigidbody* ConfigurableJoint::connectedBody() const { return connectedBody_.get(); }

void ConfigurableJoint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    changed(true);
}

void ConfigurableJoint::setAnchor(const glm::vec3& a) {
    anchor_ = a;
    changed(true);
}

void ConfigurableJoint::setConnectedAnchor(const glm::vec3& a) {
    connectedAnchor_ = a;
    // An anchor given by hand switches automatic configuration off.
    autoConfigureConnectedAnchor_ = false;
    changed(true);
}

// Axes 0 to 2 are the linear X, Y and Z, 3 and 4 the angular X and Y; any other value, not just 5,
// gives the angular Z.
JointMotion ConfigurableJoint::motion(int axis) const {
    switch (axis) {
    case 0: return xMotion_;
    case 1: return yMotion_;
    case 2: return zMotion_;
    case 3: return angularXMotion_;
    case 4: return angularYMotion_;
    default: return angularZMotion_;
    }
}

// `slot` must be a motion field of this same joint, since changed() reports only this one.
void ConfigurableJoint::setMotion(JointMotion& slot, JointMotion m) {
    slot = m;
    changed();
}

void ConfigurableJoint::setAngularXLimits(float lowDegrees, float highDegrees) {
    lowAngularXLimit_ = lowDegrees;
    highAngularXLimit_ = highDegrees;
    changed();
}

void ConfigurableJoint::setAngularYLimit(float degrees) {
    angularYLimit_ = degrees;
    changed();
}

void ConfigurableJoint::setAngularZLimit(float degrees) {
    angularZLimit_ = degrees;
    changed();
}

void ConfigurableJoint::setLinearLimit(float metres) {
    linearLimit_ = metres;
    changed();
}

// Returns degrees, or zero while no constraint exists. The angles come from the constraint's last
// computed transforms, so those are refreshed first; a quarter turn of about 1.5708 radians gives
// 90.
glm::vec3 ConfigurableJoint::currentAngles() const {
    if (!rec_ || !rec_->constraint) return glm::vec3(0.0f);
    auto* c = rec_->constraint.get();
    c->calculateTransforms();
    const float toDeg = 180.0f / 3.14159265358979f;
    return {c->getAngle(0) * toDeg, c->getAngle(1) * toDeg, c->getAngle(2) * toDeg};
}

void ConfigurableJoint::changed(bool rebuild) {
    if (!rec_) return;
    // Marked before the call below, so the world already sees the flag when it handles the change.
    if (rebuild) rec_->dirty = true;
    if (auto* w = engine().module<PhysicsWorld>()) w->jointChanged(*this);
}

void ConfigurableJoint::onEnable() {
    if (auto* w = engine().module<PhysicsWorld>()) w->addJoint(*this);
}

void ConfigurableJoint::onDisable() {
    if (!rec_) return;
    if (auto* w = engine().module<PhysicsWorld>()) w->removeJoint(*this);
}

} // namespace eng
