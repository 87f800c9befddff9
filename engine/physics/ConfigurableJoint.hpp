#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace eng {

class Rigidbody;
namespace detail {
struct JointRec;
}

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

/// Joins the Rigidbody on its object to `connectedBody` (or to the world when empty).
/// Linear motion along X/Y/Z and rotation about X/Y/Z are each locked, limited or free,
/// in the frame of this body at `anchor`. Angular X is limited to [lowAngularXLimit,
/// highAngularXLimit], Y and Z to ±angularYLimit / ±angularZLimit (degrees), linear axes
/// to ±linearLimit. Changes wake both bodies.
class ConfigurableJoint final : public Component {
public:
    static void reflect(TypeBuilder<ConfigurableJoint>& t);

    Rigidbody* connectedBody() const;
    void setConnectedBody(Rigidbody* body);
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& a);
    /// In the connected body's local space; worked out from the current poses when
    /// autoConfigureConnectedAnchor is on.
    const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const glm::vec3& a);

    JointMotion xMotion() const { return xMotion_; }
    JointMotion yMotion() const { return yMotion_; }
    JointMotion zMotion() const { return zMotion_; }
    JointMotion angularXMotion() const { return angularXMotion_; }
    JointMotion angularYMotion() const { return angularYMotion_; }
    JointMotion angularZMotion() const { return angularZMotion_; }
    void setXMotion(JointMotion m) { setMotion(xMotion_, m); }
    void setYMotion(JointMotion m) { setMotion(yMotion_, m); }
    void setZMotion(JointMotion m) { setMotion(zMotion_, m); }
    void setAngularXMotion(JointMotion m) { setMotion(angularXMotion_, m); }
    void setAngularYMotion(JointMotion m) { setMotion(angularYMotion_, m); }
    void setAngularZMotion(JointMotion m) { setMotion(angularZMotion_, m); }
    /// Axis 0..2 linear X/Y/Z, 3..5 angular X/Y/Z.
    JointMotion motion(int axis) const;

    float lowAngularXLimit() const { return lowAngularXLimit_; }
    float highAngularXLimit() const { return highAngularXLimit_; }
    float angularYLimit() const { return angularYLimit_; }
    float angularZLimit() const { return angularZLimit_; }
    float linearLimit() const { return linearLimit_; }
    void setAngularXLimits(float lowDegrees, float highDegrees);
    void setAngularYLimit(float degrees);
    void setAngularZLimit(float degrees);
    void setLinearLimit(float metres);

    /// Current angle of this body about the joint's X, Y and Z axes relative to the
    /// connected body, degrees (0 in the pose the joint was made in).
    glm::vec3 currentAngles() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void setMotion(JointMotion& slot, JointMotion m);
    void changed(bool rebuild = false);

    Ref<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 connectedAnchor_{0.0f};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    JointMotion xMotion_ = JointMotion::Locked;
    JointMotion yMotion_ = JointMotion::Locked;
    JointMotion zMotion_ = JointMotion::Locked;
    JointMotion angularXMotion_ = JointMotion::Free;
    JointMotion angularYMotion_ = JointMotion::Free;
    JointMotion angularZMotion_ = JointMotion::Free;
    float lowAngularXLimit_ = -30.0f;
    float highAngularXLimit_ = 30.0f;
    float angularYLimit_ = 30.0f;
    float angularZLimit_ = 30.0f;
    float linearLimit_ = 0.0f;

    detail::JointRec* rec_ = nullptr;
};

} // namespace eng
