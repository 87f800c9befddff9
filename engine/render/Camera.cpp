/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen.
 * onEnable and onDisable maintain one list shared by all engines; allCameras filters and sorts it,
 * and main picks from that result. The conversions all rest on viewMatrix and projectionMatrix,
 * which are computed afresh from the transform and fields on each call. Screen and viewport points
 * have y running down from the top, and their z is the distance in front of the camera.
 */
#include "engine/render/Camera.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace eng {

namespace {
// Cameras that are enabled on an active object, in the order they were enabled. Several
// engines may live at once (tests); main() and allCameras() keep to the current one.
std::vector<Camera*>& enabledCameras() {
    // Holds plain pointers and owns nothing, so a camera has to be taken out before it goes away;
    // onDisable and onDestroy both do so.
    static std::vector<Camera*> list;
    return list;
}
std::uint64_t nextEnableOrder = 1;

// Does nothing for a camera that is not listed, so disabling and then destroying one is fine.
void forget(Camera* c) {
    auto& list = enabledCameras();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
} // namespace

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearColor", &Camera::clearColor)
        .field("clearFlags", &Camera::clearFlags)
        .field("cullingMask", &Camera::cullingMask)
        .field("layerCullDistances", &Camera::layerCullDistances);
}

void Camera::onEnable() {
    // Keeps the list free of duplicates: enabling a listed camera again moves it to the end.
    forget(this);
    enableOrder_ = nextEnableOrder++;
    enabledCameras().push_back(this);
}
void Camera::onDisable() { forget(this); }
void Camera::onDestroy() { forget(this); }

// With no current engine the result is empty, as no camera's engine has a null address.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::currentOrNull();
    for (Camera* c : enabledCameras())
        if (&c->engine() == e && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so equal depths keep their enable order: A, B, C with depths 1, 0, 1 give B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// A tagged camera wins even over an untagged one of greater depth. Null when allCameras is empty.
Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* highest = nullptr;
    for (Camera* c : allCameras()) { // rising depth: later ones win ties and depth
        highest = c;
        if (c->gameObject().compareTag("MainCamera")) tagged = c;
    }
    return tagged ? tagged : highest;
}

glm::vec2 Camera::pixelSize() const {
    glm::vec2 s = engine().input().screenSize();
    // At least one pixel each way, since aspect() and screenPointToRay() divide by these.
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float Camera::aspect() const {
    glm::vec2 s = pixelSize();
    return s.x / s.y;
}

glm::mat4 Camera::viewMatrix() const {
    // The world is +Z forward; GL eye space looks down -Z, so mirror Z after undoing the
    // camera's own pose (scale of the camera object is ignored).
    const Transform& t = transform();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // For an unrotated camera at the origin, a point at (0, 0, 5) lands at eye z -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    // The fields can hold any value, so they are limited here to keep the matrix finite and
    // invertible. A near plane of 1 with a far plane of 0.5 gives a far plane of 1.001.
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(glm::radians(fov), aspectRatio, n, f);
}

glm::mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

// Layers without an entry, or with one of 0 or less, use the far plane. With a far plane of 1000,
// an entry of 50 gives 50 and one of 2000 gives 1000.
float Camera::cullDistanceOf(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerCullDistances.size()) return farClipPlane;
    float d = layerCullDistances[static_cast<std::size_t>(layer)];
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * eye;
    float w = clip.w;
    // w is near zero for points level with the camera, sideways or at its very position; this
    // avoids dividing by zero. Points behind have a negative w and come out mirrored, so check
    // that z is positive before using x and y.
    if (std::abs(w) < 1e-8f) w = 1e-8f;
    glm::vec3 ndc = glm::vec3(clip) / w;
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, -eye.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = worldToViewportPoint(world);
    glm::vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    Ray r = screenPointToRay({screen.x, screen.y});
    // The ray leaves from the near plane; walk along it to the wanted depth in front.
    glm::vec3 fwd = transform().forward();
    float along = glm::dot(r.direction, fwd);
    // A ray that hardly moves forward can't reach the depth, so its start is returned.
    if (along < 1e-6f) return r.origin;
    // Depth is measured along the forward axis, not along the ray. With near 0.1, z 10.1 and a ray
    // 60 degrees off axis, along is 0.5 and the walk is 10 / 0.5 = 20. The near limit must match
    // the one in projectionMatrix.
    float fromNear = (screen.z - std::max(nearClipPlane, 1e-4f)) / along;
    return r.getPoint(fromNear);
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    glm::vec2 s = pixelSize();
    // On an 800 by 600 screen, (400, 0) becomes (0, 1), the middle of the top edge.
    glm::vec2 ndc{screen.x / s.x * 2.0f - 1.0f, 1.0f - screen.y / s.y * 2.0f};
    glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Depth -1 is the near plane and 1 the far plane in GL clip space. Unprojecting both and
    // dividing by w gives two world points on the ray.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearP) / nearP.w;
    glm::vec3 b = glm::vec3(farP) / farP.w;
    Ray r;
    r.origin = a;
    r.direction = glm::normalize(b - a);
    return r;
}

} // namespace eng
