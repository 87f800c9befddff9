#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

#include <cstdint>

namespace eng {

class Rigidbody;
namespace detail {
struct ColliderRec;
}

/// The geometry of a collider in its object's local space (before the object's scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    glm::vec3 size{1.0f}; ///< box: full extents
    float radius = 0.5f;  ///< sphere, capsule
    float height = 2.0f;  ///< capsule: end to end, caps included
    int direction = 1;    ///< capsule axis: 0 = X, 1 = Y, 2 = Z
};

/// Base of the box, sphere and capsule colliders. A collider belongs to the nearest
/// Rigidbody on its object or a parent; without one it is static. A trigger collider has
/// no contact response and reports onTriggerEnter/onTriggerExit instead. Disabling the
/// component (or deactivating its object) takes it out of the world; pairs it was in get
/// their exits at once.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    /// Centre of the shape in the object's local space.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    /// The rigid body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

    /// Lists the fields every collider type shares.
    template <class T> static void reflectBase(TypeBuilder<T>& t) {
        t.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
    }

protected:
    /// The shape changed: the world rebuilds it before the next step.
    void shapeChanged();

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};

private:
    friend class PhysicsWorld;
    detail::ColliderRec* rec_ = nullptr;
};

} // namespace eng
