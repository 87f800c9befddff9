// The gameplay orbit. Every frame: the automatic orbit once a result panel shows, then the
// fingers in the engine's order (one of them, gone down on the touch area, turns the view),
// then the rates die away by fixed factors, and the pivot eases back onto the rig.
//
// Finger motion is taken with y up the screen (touches come with y down), so dragging up
// lowers the pitch and dragging right turns the yaw up.
#include "game/vehicle/CameraTouchMovementControl.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/UiModule.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"
#include "game/ui/UIHandler.hpp"
#include "game/vehicle/OrbitStep.hpp"
#include "game/vehicle/TouchRegion.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void CameraTouchMovementControl::reflect(eng::TypeBuilder<CameraTouchMovementControl>& t) {
    t.field("eulerAngle", &CameraTouchMovementControl::eulerAngle)
        .field("xOffset", &CameraTouchMovementControl::xOffset)
        .field("yOffset", &CameraTouchMovementControl::yOffset)
        .field("xDiff", &CameraTouchMovementControl::xDiff)
        .field("yDiff", &CameraTouchMovementControl::yDiff)
        .field("response", &CameraTouchMovementControl::response)
        .field("yMinLimit", &CameraTouchMovementControl::yMinLimit)
        .field("yMaxLimit", &CameraTouchMovementControl::yMaxLimit)
        .field("rotationFingerId", &CameraTouchMovementControl::rotationFingerId)
        .field("rotationRef", &CameraTouchMovementControl::rotationRef)
        .field("positionFingerId", &CameraTouchMovementControl::positionFingerId)
        .field("positionRef", &CameraTouchMovementControl::positionRef)
        .field("StoreFingerID", &CameraTouchMovementControl::StoreFingerID)
        .field("LevelFailRoateCam", &CameraTouchMovementControl::LevelFailRoateCam)
        .field("f_PosLerpSpeed", &CameraTouchMovementControl::f_PosLerpSpeed)
        .method<&CameraTouchMovementControl::RotateStep>("RotateStep");
}

void CameraTouchMovementControl::awake() {
    checkLimits();
    setDrawDistances();
}

void CameraTouchMovementControl::onEnable() {
    if (!Instance) Instance = this;
}

void CameraTouchMovementControl::onDisable() {
    if (Instance.get() == this) Instance.reset();
}

void CameraTouchMovementControl::start() {
    if (transform().childCount() == 0)
        eng::logWarning("camera orbit: pivot \"{}\" has no camera below it; turning it shows nothing",
                        gameObject().name());
}

void CameraTouchMovementControl::checkLimits() { orbit::orderLimits(yMinLimit, yMaxLimit, gameObject().name()); }

void CameraTouchMovementControl::setDrawDistances() {
    eng::Camera* cam = gameObject().getComponentInChildren<eng::Camera>(true);
    if (!cam) cam = eng::Camera::main();
    if (!cam) {
        eng::logWarning("camera orbit: no main camera to give the layers' draw distances");
        return;
    }
    std::vector<float> distances(32, 0.0f);
    for (int layer : kNearLayers) distances[static_cast<std::size_t>(layer)] = kNearLayerDistance;
    cam->layerCullDistances = std::move(distances);
}

void CameraTouchMovementControl::RotateStep() {
    orbit::rotateStep(transform(), eulerAngle, xOffset, yOffset, yMinLimit, yMaxLimit);
}

bool CameraTouchMovementControl::resultPanelShown() const {
    const UIHandler* ui = UIHandler::staticscript.get();
    if (!ui) return false;
    const eng::GameObject* won = ui->mg_levelCompleteUI.get();
    const eng::GameObject* lost = ui->mg_levelFailUI.get();
    return (won && won->activeInHierarchy()) || (lost && lost->activeInHierarchy());
}

void CameraTouchMovementControl::update() {
    // The in-level UI starts the automatic orbit with its result panels; a panel shown
    // without it starts the orbit all the same.
    if (!LevelFailRoateCam && resultPanelShown()) LevelFailRoateCam = true;
    if (LevelFailRoateCam) autoOrbit();
    touchOrbit();

    xOffset *= kRateFadeYaw;
    yOffset *= kRateFadePitch;
    RotateStep();

    const glm::vec3 local = transform().localPosition();
    if (local != glm::vec3(0.0f)) {
        const float share = std::clamp(engine().time().deltaTime * f_PosLerpSpeed, 0.0f, 1.0f);
        transform().setLocalPosition(local * (1.0f - share));
    }
    if (LevelFailRoateCam || rotationFingerId != -1) holdChaseView();
}

void CameraTouchMovementControl::autoOrbit() {
    // The swing around the car is seen from the chase view, whatever view the player chose,
    // and shows the whole car with what it tows.
    if (auto* chase = gameObject().getComponentInParent<eng::ChaseCamera>()) {
        if (chase->topDown()) chase->setTopDown(false);
        chase->setFrameWhole(true);
    }
    xDiff = yDiff = kAutoDiff;
    xOffset = kAutoDiff * response;
    yOffset = kAutoDiff * response;
    xOffset *= kRateFadeYaw;
    yOffset *= kRateFadePitch;
    RotateStep();
}

bool CameraTouchMovementControl::wentDownOnTouchArea(const eng::Touch& touch) const {
    // The touch area's flag says a finger is on it, not which one: a finger that comes
    // down on a pedal while another rests on the area must not take the view.
    const TouchRegion* region = TouchRegion::Instance.get();
    const eng::UiModule* ui = engine().module<eng::UiModule>();
    if (!region || !ui) return true;
    return ui->raycast(touch.position) == &region->gameObject();
}

void CameraTouchMovementControl::touchOrbit() {
    const eng::Input& in = engine().input();
    const TouchRegion* region = TouchRegion::Instance.get();
    const bool pressed = region && region->ControlsPressed;
    const bool released = region && region->ControlsReleased;

    // A finger that left the list without ending (a reset, a lost device) frees its slot.
    if (rotationFingerId != -1 && !in.touch(rotationFingerId)) {
        rotationFingerId = -1;
        StoreFingerID = true;
    }
    if (positionFingerId != -1 && !in.touch(positionFingerId)) positionFingerId = -1;

    for (const eng::Touch& touch : in.touches()) {
        if (touch.phase == eng::TouchPhase::Began) {
            if (pressed && StoreFingerID && wentDownOnTouchArea(touch)) {
                rotationFingerId = touch.fingerId;
                rotationRef = touch.position;
                StoreFingerID = false;
            } else {
                positionFingerId = touch.fingerId;
                positionRef = touch.position;
                loggedPosition_ = false;
            }
        }
        if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Cancelled || released) {
            if (touch.fingerId == positionFingerId) positionFingerId = -1;
            if (touch.fingerId == rotationFingerId) {
                rotationFingerId = -1;
                StoreFingerID = true;
            }
            continue;
        }
        if (touch.fingerId == positionFingerId && !loggedPosition_) {
            eng::logInfo("Controls Pressed"); // once per finger: it stays down for seconds on a pedal
            loggedPosition_ = true;
        }
        if (touch.fingerId == rotationFingerId) turnBy(touch);
    }
}

void CameraTouchMovementControl::turnBy(const eng::Touch& touch) {
    if (!std::isfinite(touch.position.x) || !std::isfinite(touch.position.y)) return;
    xDiff = touch.position.x - rotationRef.x;
    yDiff = rotationRef.y - touch.position.y; // y up the screen
    rotationRef = touch.position;
    if (std::abs(xDiff) > 0.01f) xOffset = xDiff * response;
    if (std::abs(yDiff) > 0.01f) yOffset = yDiff * response;
    xOffset *= kRateFadeYaw;
    yOffset *= kRateFadePitch;
    RotateStep();
}

void CameraTouchMovementControl::holdChaseView() {
    auto* chase = gameObject().getComponentInParent<eng::ChaseCamera>();
    if (!chase) return;
    chase->holdView(kViewHoldSeconds);
    // The player turning the view takes it over from the automatic follow at once,
    // instead of when the level hands it over a few seconds in.
    if (rotationFingerId != -1)
        if (auto* follow = chase->gameObject().getComponent<eng::ChaseCameraAutoFollow>(); follow && follow->enabled())
            follow->setEnabled(false);
}

} // namespace game
