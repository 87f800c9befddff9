#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace eng {

/// Sits on the camera rig ("Car Camera Rig": rig -> pivot -> "Main Camera") and keeps the
/// rig at the followed car's position, after every frame. Pointing it at another car
/// snaps the rig there (and, with a ChaseCameraAutoFollow, behind the car's heading).
class ChaseCamera final : public Component {
public:
    static void reflect(TypeBuilder<ChaseCamera>& t) {
        t.field("target", &ChaseCamera::target_).field("offset", &ChaseCamera::offset);
    }

    glm::vec3 offset{0.0f}; ///< added to the target's position, world space

    Transform* target() const { return target_.get(); }
    void setTarget(Transform* target);
    void setTarget(GameObject* target);

    void start() override;
    void lateUpdate() override;

private:
    Ref<Transform> target_;
};

} // namespace eng
