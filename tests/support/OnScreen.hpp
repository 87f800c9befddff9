#pragma once

// Whether a box collider stands whole on a camera's screen: for the tests of views that
// must show a whole car, or a whole rig.

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"

#include <glm/vec3.hpp>

namespace testsupport {

/// The first of the box's eight corners that lies off the camera's screen or behind it
/// (0 to 7), or -1 when every corner is on screen.
inline int firstCornerOffScreen(const eng::Camera& cam, const eng::BoxCollider& box) {
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 sign{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
        const glm::vec3 p = cam.worldToViewportPoint(box.transform().transformPoint(box.center() + box.size() * sign));
        if (p.z <= 0.0f || p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f) return k;
    }
    return -1;
}

} // namespace testsupport
