#pragma once

#include "engine/physics/Physics.hpp"
#include "engine/runtime/Module.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class Collider;
class ConfigurableJoint;
class Rigidbody;
class WheelCollider;

/// The physics of the active scene on Bullet: one world per loaded scene, stepped once
/// per fixed step. Components register themselves when enabled; the world builds their
/// Bullet objects before the next step (or query). After each step it writes the poses
/// back and reports trigger enters and exits; between steps it eases interpolating
/// bodies for drawing.
class PhysicsWorld final : public Module {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void attach(Engine& engine) override;
    void sceneLoading(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void fixedStep(float dt) override;
    void update(float dt, float unscaledDt) override;

    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                 RaycastHit& out);
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    /// Counters for tests and benchmarks.
    struct Stats {
        std::uint64_t steps = 0;
        std::size_t bodies = 0;
        std::size_t colliders = 0;
        std::size_t triggerPairs = 0; ///< (trigger, other) pairs overlapping now
    };
    Stats stats() const;

    /// The first record found out of step with its component, its Bullet object or the
    /// records it names (a back-pointer that leads elsewhere, an object in the world that
    /// no record accounts for, a trigger pair naming a removed collider); empty when all
    /// hold. Debug builds run it after every change and abort on a fault.
    std::string validate() const;

    // ---- registration (called by the components) -------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodyChanged(Rigidbody& b);
    void addJoint(ConfigurableJoint& j);
    void removeJoint(ConfigurableJoint& j);
    void jointChanged(ConfigurableJoint& j);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);

    /// Builds what is pending now (done before every step and query).
    void flush();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
