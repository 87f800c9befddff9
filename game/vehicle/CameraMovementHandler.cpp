// The free orbit. Every frame: which fingers count (one in the band turns, two across the
// band's width pinch), the zoom, the turn, then one rotation step. Finger motion is taken
// with y up the screen, as the gameplay orbit takes it.
#include "game/vehicle/CameraMovementHandler.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/UiModule.hpp"
#include "game/vehicle/OrbitStep.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

void CameraMovementHandler::reflect(eng::TypeBuilder<CameraMovementHandler>& t) {
    t.field("CameraMode", &CameraMovementHandler::CameraMode)
        .field("eulerAngle", &CameraMovementHandler::eulerAngle)
        .field("xOffset", &CameraMovementHandler::xOffset)
        .field("yOffset", &CameraMovementHandler::yOffset)
        .field("xDiff", &CameraMovementHandler::xDiff)
        .field("yDiff", &CameraMovementHandler::yDiff)
        .field("response", &CameraMovementHandler::response)
        .field("yMinLimit", &CameraMovementHandler::yMinLimit)
        .field("yMaxLimit", &CameraMovementHandler::yMaxLimit)
        .field("fieldOfView", &CameraMovementHandler::fieldOfView)
        .field("zoomMinimum", &CameraMovementHandler::zoomMinimum)
        .field("zoomMaximum", &CameraMovementHandler::zoomMaximum)
        .field("zoomResponse", &CameraMovementHandler::zoomResponse)
        .field("diffInMag", &CameraMovementHandler::diffInMag)
        .field("TouchLimit", &CameraMovementHandler::TouchLimit)
        .field("RightLimit", &CameraMovementHandler::RightLimit)
        .field("UpLimit", &CameraMovementHandler::UpLimit)
        .field("isSingleTouchEnabled", &CameraMovementHandler::isSingleTouchEnabled)
        .field("isMultiTouchEnabled", &CameraMovementHandler::isMultiTouchEnabled)
        .field("initialPos", &CameraMovementHandler::initialPos)
        .method<&CameraMovementHandler::TakeCurrentView>("TakeCurrentView")
        .method<&CameraMovementHandler::RotateStep>("RotateStep");
}

CameraMovementHandler* CameraMovementHandler::Instance() {
    if (!instance_) {
        eng::Engine* e = eng::Engine::currentOrNull();
        if (!e) return nullptr;
        for (eng::GameObject* g : e->scene().allObjects())
            if (auto* h = g->getComponent<CameraMovementHandler>(); h && h->isActiveAndEnabled()) {
                instance_ = h;
                break;
            }
    }
    return instance_.get();
}

void CameraMovementHandler::awake() {
    orbit::orderLimits(yMinLimit, yMaxLimit, gameObject().name());
    if (zoomMinimum > zoomMaximum) std::swap(zoomMinimum, zoomMaximum);
}

void CameraMovementHandler::onEnable() {
    if (!instance_) instance_ = this;
}

void CameraMovementHandler::onDisable() {
    if (instance_.get() == this) instance_.reset();
}

void CameraMovementHandler::SetTouchLimits(float width, float height) {
    screenWidth_ = width;
    screenHeight_ = height;
    TouchLimit.width = width;
    TouchLimit.height = height / 1.5f;
    TouchLimit.x = (width - TouchLimit.width) * 0.5f;
    TouchLimit.y = (height - TouchLimit.height) * 0.5f;
    RightLimit = width - TouchLimit.x;
    UpLimit = height - TouchLimit.y;
}

void CameraMovementHandler::TakeCurrentView() {
    if (const eng::Camera* cam = eng::Camera::main()) fieldOfView = cam->fieldOfView;
    eulerAngle = transform().localEulerAngles();
    xOffset = yOffset = diffInMag = 0.0f;
    isSingleTouchEnabled = isMultiTouchEnabled = false;
}

void CameraMovementHandler::start() {
    if (transform().childCount() == 0)
        eng::logWarning("free orbit: pivot \"{}\" has no camera below it; turning it shows nothing",
                        gameObject().name());
    TakeCurrentView();
    const glm::vec2 screen = engine().input().screenSize();
    SetTouchLimits(screen.x, screen.y);
}

void CameraMovementHandler::RotateStep() {
    orbit::rotateStep(transform(), eulerAngle, xOffset, yOffset, yMinLimit, yMaxLimit);
}

bool CameraMovementHandler::inBand(float x, float y) const {
    return TouchLimit.x < x && x < RightLimit && TouchLimit.y < y && y < UpLimit;
}

bool CameraMovementHandler::onWidget(int fingerId) const {
    const eng::UiModule* ui = engine().module<eng::UiModule>();
    return ui && ui->fingerOnWidget(fingerId);
}

void CameraMovementHandler::update() {
    if (CameraMode == CAMERA_MODE::Static) return;
    const eng::Input& in = engine().input();
    if (const glm::vec2 screen = in.screenSize(); screen.x != screenWidth_ || screen.y != screenHeight_)
        SetTouchLimits(screen.x, screen.y);
    const auto& touches = in.touches();

    if (touches.size() == 1) {
        const eng::Touch& t = touches[0];
        const bool inside = inBand(t.position.x, t.position.y) && !onWidget(t.fingerId);
        if (!inside) isSingleTouchEnabled = false;
        else if (t.phase == eng::TouchPhase::Began) {
            initialPos = glm::vec3(t.position, 0.0f);
            isSingleTouchEnabled = true;
        } else if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Cancelled) {
            isSingleTouchEnabled = false;
        }
        isMultiTouchEnabled = false;
    } else {
        // A finger lifted this frame is still listed; the pinch ends with it.
        auto pinching = [&](const eng::Touch& t) {
            return TouchLimit.x < t.position.x && t.position.x < RightLimit && t.phase != eng::TouchPhase::Ended &&
                   t.phase != eng::TouchPhase::Cancelled;
        };
        isSingleTouchEnabled = false;
        isMultiTouchEnabled = touches.size() == 2 && pinching(touches[0]) && pinching(touches[1]);
    }

    if (isMultiTouchEnabled) {
        const eng::Touch& a = touches[0];
        const eng::Touch& b = touches[1];
        const float earlier = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float current = glm::length(a.position - b.position);
        diffInMag = earlier - current;
        if (std::abs(diffInMag) > 0.001f) diffInMag *= zoomResponse;
    } else {
        diffInMag *= 0.9f;
    }
    if (!std::isfinite(diffInMag)) diffInMag = 0.0f;
    fieldOfView = std::clamp(fieldOfView + diffInMag, zoomMinimum, zoomMaximum);
    if (eng::Camera* cam = eng::Camera::main()) cam->fieldOfView = fieldOfView;

    if (isSingleTouchEnabled) {
        const glm::vec2 p = touches[0].position;
        xDiff = p.x - initialPos.x;
        yDiff = initialPos.y - p.y; // y up the screen
        initialPos = glm::vec3(p, 0.0f);
        if (std::abs(xDiff) > 0.01f) xOffset = -xDiff * response;
        if (std::abs(yDiff) > 0.01f) yOffset = -yDiff * response;
    } else {
        xOffset *= 0.95f;
        yOffset *= 0.9f;
    }
    RotateStep();
}

} // namespace game
