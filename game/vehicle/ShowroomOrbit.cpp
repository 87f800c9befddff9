// Idle: the showroom camera draws and the orbit is frozen. Turning: the orbit camera,
// placed exactly where the showroom camera was, draws while the free orbit turns the pivot
// around the car in view. Returning: the orbit is frozen, the pivot swings back round the
// car to the angles it took over with (so the view never cuts through the car), and the
// view follows the showroom camera's glide by the same share; then the view is handed back.
#include "game/vehicle/ShowroomOrbit.hpp"

#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/vehicle/CameraHandler.hpp"
#include "game/vehicle/CameraMovementHandler.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kClosestShare = 0.3f; // the view never moves in closer than this share of its distance

float smoothstep01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

/// From a to b the short way round, degrees.
float lerpAngle(float a, float b, float s) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * s;
}

/// A pitch read back in 0..360 as a signed angle.
float signedPitch(float x) { return x > 180.0f ? x - 360.0f : x; }

void copySettings(const eng::Camera& from, eng::Camera& to) {
    to.fieldOfView = from.fieldOfView;
    to.nearClipPlane = from.nearClipPlane;
    to.farClipPlane = from.farClipPlane;
    to.depth = from.depth;
    to.clearColor = from.clearColor;
    to.clearFlags = from.clearFlags;
    to.cullingMask = from.cullingMask;
    to.layerCullDistances = from.layerCullDistances;
}
} // namespace

void ShowroomOrbit::reflect(eng::TypeBuilder<ShowroomOrbit>& t) {
    t.field("script_orbit", &ShowroomOrbit::script_orbit)
        .field("mc_orbitCamera", &ShowroomOrbit::mc_orbitCamera)
        .field("mf_pivotHeight", &ShowroomOrbit::mf_pivotHeight)
        .field("mf_returnTime", &ShowroomOrbit::mf_returnTime)
        .field("mf_carClearance", &ShowroomOrbit::mf_carClearance)
        .field("mf_carHeight", &ShowroomOrbit::mf_carHeight);
}

void ShowroomOrbit::start() {
    if (!script_orbit) script_orbit = gameObject().getComponent<CameraMovementHandler>();
    if (!mc_orbitCamera)
        for (eng::Transform* child : transform().children())
            if (auto* cam = child->gameObject().getComponentInChildren<eng::Camera>(true)) {
                mc_orbitCamera = cam;
                break;
            }
    if (!script_orbit || !mc_orbitCamera)
        eng::logWarning("showroom orbit on \"{}\": {}; the showroom view stays as it is", gameObject().name(),
                        !script_orbit ? "no free orbit on the pivot" : "no camera below the pivot");
    if (CameraMovementHandler* orbit = script_orbit.get()) orbit->CameraMode = CAMERA_MODE::Static;
    if (eng::Camera* cam = mc_orbitCamera.get()) cam->setEnabled(false);
}

bool ShowroomOrbit::standing(const CameraHandler& showroom) const {
    const int car = showroom.mi_carIndex;
    return StaticVariables::enum_MenuState == e_MenuState::CarSelection && car >= 1 && car <= showroom.CarCount() &&
           showroom.mt_vehicleArray[static_cast<std::size_t>(car - 1)] &&
           !eng::tween::isTweening(showroom.gameObject());
}

eng::Camera* ShowroomOrbit::showroomCamera(const CameraHandler& showroom) const {
    return showroom.gameObject().getComponent<eng::Camera>();
}

void ShowroomOrbit::lateUpdate() {
    CameraMovementHandler* orbit = script_orbit.get();
    eng::Camera* own = mc_orbitCamera.get();
    CameraHandler* showroom = CameraHandler::staticscript.get();
    if (!orbit || !own) return;
    if (!showroom) {
        if (phase_ != Phase::Idle) handBack();
        return;
    }
    const float dt = std::max(0.0f, engine().time().unscaledDeltaTime);
    switch (phase_) {
    case Phase::Idle:
        if (standing(*showroom)) begin(*showroom);
        break;
    case Phase::Turning:
        if (standing(*showroom) && showroom->mi_carIndex == car_) {
            keepClearOfCars(*showroom);
            break;
        }
        // Paging on (or a panel over the showroom): freeze and swing back.
        orbit->CameraMode = CAMERA_MODE::Static;
        fromAngles_ = transform().localEulerAngles();
        fromFov_ = own->fieldOfView;
        returned_ = 0.0f;
        phase_ = Phase::Returning;
        [[fallthrough]];
    case Phase::Returning:
        if (eng::Camera* cam = lent_.get()) swingBack(*showroom, *cam, dt);
        else handBack();
        break;
    }
}

void ShowroomOrbit::begin(CameraHandler& showroom) {
    eng::Camera* cam = showroomCamera(showroom);
    eng::Camera* own = mc_orbitCamera.get();
    CameraMovementHandler* orbit = script_orbit.get();
    if (!cam || !own || !orbit || !cam->isActiveAndEnabled()) return;
    car_ = showroom.mi_carIndex;
    const eng::Transform& car = *showroom.mt_vehicleArray[static_cast<std::size_t>(car_ - 1)];
    const eng::Transform& view = cam->transform();

    // The pivot looks the way the showroom camera looks (its pitch within the orbit's
    // limits), from the car; the orbit camera below it stands exactly where that camera is.
    const glm::vec3 angles = view.eulerAngles();
    const float lo = std::min(orbit->yMinLimit, orbit->yMaxLimit);
    const float hi = std::max(orbit->yMinLimit, orbit->yMaxLimit);
    transform().setPosition(car.position() + glm::vec3(0.0f, mf_pivotHeight, 0.0f));
    transform().setEulerAngles({std::clamp(signedPitch(angles.x), lo, hi), angles.y, 0.0f});
    own->transform().setPositionAndRotation(view.position(), view.rotation());
    restLocal_ = own->transform().localPosition();
    restAngles_ = transform().localEulerAngles();
    spot_ = view.position();

    copySettings(*cam, *own);
    own->setEnabled(true);
    cam->setEnabled(false);
    lent_ = cam;
    orbit->TakeCurrentView();
    orbit->CameraMode = CAMERA_MODE::FreeHand;
    phase_ = Phase::Turning;
}

void ShowroomOrbit::keepClearOfCars(const CameraHandler& showroom) {
    eng::Transform& view = mc_orbitCamera->transform();
    view.setLocalPosition(restLocal_);
    const glm::vec3 pivot = transform().position();
    const glm::vec3 full = view.position();
    if (full.y >= mf_carHeight) return;
    // Along pivot + t·(full - pivot), the share t at which the view leaves each other car's
    // circle; the view stands at the nearest of those that it would otherwise be inside.
    const glm::vec2 a(pivot.x, pivot.z);
    const glm::vec2 d(full.x - pivot.x, full.z - pivot.z);
    const float dd = glm::dot(d, d);
    if (dd < 1e-6f) return;
    float share = 1.0f;
    for (std::size_t i = 0; i < showroom.mt_vehicleArray.size(); ++i) {
        const eng::Transform* other = showroom.mt_vehicleArray[i].get();
        if (!other || static_cast<int>(i) == car_ - 1) continue;
        const glm::vec2 c(other->position().x, other->position().z);
        const glm::vec2 m = a - c;
        const float b = glm::dot(m, d);
        const float disc = b * b - dd * (glm::dot(m, m) - mf_carClearance * mf_carClearance);
        if (disc <= 0.0f) continue;
        const float root = std::sqrt(disc);
        const float enter = (-b - root) / dd, leave = (-b + root) / dd;
        if (enter < share && share < leave) share = std::max(enter, kClosestShare);
    }
    if (share < 1.0f) view.setLocalPosition(restLocal_ * share);
}

void ShowroomOrbit::swingBack(const CameraHandler& showroom, eng::Camera& showroomCam, float dt) {
    eng::Camera& own = *mc_orbitCamera;
    returned_ += dt;
    const float s = mf_returnTime > 0.0f ? smoothstep01(returned_ / mf_returnTime) : 1.0f;
    transform().setLocalEulerAngles({lerpAngle(signedPitch(fromAngles_.x), signedPitch(restAngles_.x), s),
                                     lerpAngle(fromAngles_.y, restAngles_.y, s), 0.0f});
    keepClearOfCars(showroom);
    own.transform().setPosition(own.transform().position() + (showroomCam.transform().position() - spot_) * s);
    own.fieldOfView = fromFov_ + (showroomCam.fieldOfView - fromFov_) * s;
    if (s >= 1.0f) handBack();
}

void ShowroomOrbit::handBack() {
    if (eng::Camera* cam = lent_.get()) cam->setEnabled(true);
    if (eng::Camera* own = mc_orbitCamera.get()) own->setEnabled(false);
    if (CameraMovementHandler* orbit = script_orbit.get()) orbit->CameraMode = CAMERA_MODE::Static;
    lent_.reset();
    phase_ = Phase::Idle;
}

void ShowroomOrbit::onDisable() {
    if (phase_ != Phase::Idle) handBack();
}

} // namespace game
