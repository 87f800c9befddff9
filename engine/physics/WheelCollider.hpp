#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Rigidbody;
namespace detail {
struct WheelRec;
}

/// A ray-cast wheel of the nearest Rigidbody in its parents. Its object's position (plus
/// `center`) is the top of the suspension; the wheel hangs down along the body's -Y by up
/// to `suspensionDistance`. A wheel is not a collider: it touches the ground through its
/// ray only, and triggers see the body's own colliders. Suspension stiffness and damping
/// are per kilogram of the body's mass.
class WheelCollider final : public Component {
public:
    static void reflect(TypeBuilder<WheelCollider>& t);

    // ---- set-up ---------------------------------------------------------------------
    float radius = 0.35f;                ///< m
    float suspensionDistance = 0.2f;     ///< rest length of the suspension, m
    float suspensionStiffness = 30.0f;   ///< spring, N/m per kg of the body
    float suspensionCompression = 4.4f;  ///< damping while compressing
    float suspensionDamping = 2.3f;      ///< damping while extending
    float maxSuspensionForce = 40000.0f; ///< N
    float frictionSlip = 2.2f;           ///< tyre grip: highest friction impulse per unit of load
    float rollInfluence = 0.1f;          ///< 0..1: how much side forces roll the body
    glm::vec3 center{0.0f};

    // ---- driving --------------------------------------------------------------------
    float motorTorque() const { return motorTorque_; }
    /// N·m about the axle; positive drives forward.
    void setMotorTorque(float t) { motorTorque_ = t; }
    float brakeTorque() const { return brakeTorque_; }
    /// N·m, 0 or more.
    void setBrakeTorque(float t) { brakeTorque_ = t < 0.0f ? 0.0f : t; }
    float steerAngle() const { return steerAngle_; }
    /// Degrees about the body's up axis; positive turns right.
    void setSteerAngle(float degrees) { steerAngle_ = degrees; }

    // ---- state ----------------------------------------------------------------------
    /// Where the wheel is drawn: centre and rotation (steer and spin) in world space,
    /// following the body's drawn (interpolated) pose. Before the first step: the rest pose.
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
    bool isGrounded() const;
    /// Revolutions per minute, positive rolling forward.
    float rpm() const;
    /// Current suspension length, m.
    float suspensionLength() const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    detail::WheelRec* rec_ = nullptr;
};

} // namespace eng
