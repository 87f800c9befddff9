#pragma once

#include "engine/scene/Component.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace eng {

enum class Space { Self, World };

/// Position, rotation and scale of a GameObject in a hierarchy.
/// Axes: +X right, +Y up, +Z forward. Euler angles are degrees applied Z, then X, then Y,
/// and read back in 0..360.
class Transform final : public Component {
public:
    // ---- hierarchy ------------------------------------------------------------------
    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or a path of names "a/b/c" below this transform.
    Transform* find(std::string_view pathOrName) const;
    std::size_t siblingIndex() const;
    Transform* root();
    bool isChildOf(const Transform& other) const;

    // ---- local pose -----------------------------------------------------------------
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // ---- world pose -----------------------------------------------------------------
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

    // ---- motion ---------------------------------------------------------------------
    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    /// Bumped on every change of this transform's world pose (also through a parent).
    std::uint32_t version() const { return version_; }

    // ---- euler helpers --------------------------------------------------------------
    static glm::quat fromEuler(const glm::vec3& degrees);
    static glm::vec3 toEuler(const glm::quat& q); ///< each angle in 0..360

private:
    friend class GameObject;
    friend class Scene;
    void markDirty();
    void detachChild(Transform* c);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = false;
    std::uint32_t version_ = 0;
};

} // namespace eng
