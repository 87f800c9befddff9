/*
 * Converts between screen points and world objects through the main camera, one way by casting a
 * ray from a pixel, the other by projecting a collider's centre. Neither way keeps state, so an
 * answer holds for the camera as it stands at the call.
 */
#include "engine/render/WorldTaps.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"

namespace eng {

GameObject* WorldTaps::pick(glm::vec2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    const Ray ray = cam->screenPointToRay(screen);
    RaycastHit hit;
    // A far plane of zero or less falls back to a reach of 1000 units.
    const float reach = cam->farClipPlane > 0.0f ? cam->farClipPlane : 1000.0f;
    if (!Physics::raycast(ray.origin, ray.direction, reach, static_cast<std::uint32_t>(cam->cullingMask), hit))
        return nullptr;
    return hit.gameObject;
}

bool WorldTaps::project(GameObject& obj, glm::vec2& screen) {
    Collider* collider = nullptr;
    for (auto* c : obj.getComponents<Collider>())
        if (c->isActiveAndEnabled()) {
            collider = c;
            break;
        }
    if (!collider) return false;
    Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::vec3 p = cam->worldToScreenPoint(obj.transform().transformPoint(collider->center()));
    const glm::vec2 size = cam->pixelSize();
    // The upper bounds are exclusive: at a width of 800, x = 799.5 passes and 800 fails.
    if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= size.x || p.y >= size.y) return false;
    screen = {p.x, p.y};
    return true;
}

} // namespace eng
