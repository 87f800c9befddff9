#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng {

namespace detail {
struct BodyRec;
}

enum class ForceMode {
    Force,          ///< newtons, over the step
    Acceleration,   ///< m/s², over the step, mass ignored
    Impulse,        ///< N·s, at once
    VelocityChange, ///< m/s, at once, mass ignored
};

/// A simulated body made of the colliders on its object and its children (down to the
/// next Rigidbody). The world writes its pose back to the Transform after every step;
/// with `interpolate` the Transform is eased between steps for drawing. Moving the
/// Transform from game code teleports the body (a kinematic body follows it smoothly).
/// Every setter takes effect before the next step.
class Rigidbody final : public Component {
public:
    static void reflect(TypeBuilder<Rigidbody>& t);

    float mass() const { return mass_; }
    /// kg; 0 makes a non-kinematic body immovable. Negative values are logged and read as 0.
    void setMass(float kg);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// A kinematic body is moved only by its Transform and pushes dynamic bodies.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    /// Centre of mass in the object's local space.
    const glm::vec3& centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const glm::vec3& c);
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on) { interpolate_ = on; }

    /// m/s, world space.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    /// rad/s, world space.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    /// The body's simulated pose (the Transform may be interpolated behind it).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint);
    void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    /// Velocities and pending forces to zero.
    void stop();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void changed();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    glm::vec3 centerOfMass_{0.0f};
    bool interpolate_ = false;

    detail::BodyRec* rec_ = nullptr;
    // Kept while the body is not in a world (set before the first step).
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f}, torque_{0.0f}; ///< applied at the next step
};

} // namespace eng
