#include "engine/vehicle/ChaseCameraAutoFollow.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/vehicle/ChaseCamera.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

/// The target's heading about +Y, radians; false when it points straight up or down.
bool headingOf(const Transform& t, float& yaw) {
    glm::vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-6f) return false;
    yaw = std::atan2(f.x, f.z);
    return true;
}

float wrapPi(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}
} // namespace

void ChaseCameraAutoFollow::snap() {
    auto* chase = gameObject().getComponent<ChaseCamera>();
    Transform* target = chase ? chase->target() : nullptr;
    float yaw = 0.0f;
    if (target && headingOf(*target, yaw)) transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

void ChaseCameraAutoFollow::lateUpdate() {
    auto* chase = gameObject().getComponent<ChaseCamera>();
    Transform* target = chase ? chase->target() : nullptr;
    float want = 0.0f, have = 0.0f;
    if (!target || !headingOf(*target, want) || !headingOf(transform(), have)) return;
    float dt = engine().time().deltaTime;
    float k = 1.0f - std::exp(-std::max(0.0f, turnRate) * dt);
    float yaw = have + wrapPi(want - have) * k;
    transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

} // namespace eng
