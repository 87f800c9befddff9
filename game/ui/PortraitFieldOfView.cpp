/*
 * Widens a camera's vertical field of view on narrow screens. start() saves the camera's own
 * angle, and lateUpdate() computes the view afresh from it each frame, so a changed aspect takes
 * effect at once and the widening never builds on itself. Two static functions hold the maths and
 * touch no state.
 */
#include "game/ui/PortraitFieldOfView.hpp"

#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void PortraitFieldOfView::reflect(eng::TypeBuilder<PortraitFieldOfView>& t) {
    t.field("referenceAspect", &PortraitFieldOfView::referenceAspect)
        .field("maxFieldOfView", &PortraitFieldOfView::maxFieldOfView)
        .field("minHorizontalFieldOfView", &PortraitFieldOfView::minHorizontalFieldOfView);
}

float PortraitFieldOfView::FitFieldOfView(float baseFov, float aspect, float referenceAspect, float maxFov) {
    // The negated comparisons turn away NaN as well as zero and negative values.
    if (!(aspect > 0.0f) || !(referenceAspect > 0.0f) || aspect >= referenceAspect) return baseFov;
    // For 60 degrees at 16:9, tan(30°) × 1.778 is about 1.026; on a 9:16 screen, dividing by
    // 0.5625 gives 1.825, so the view becomes about 123 degrees.
    const float halfAcross = std::atan(std::tan(glm::radians(baseFov) * 0.5f) * referenceAspect);
    const float fitted = glm::degrees(2.0f * std::atan(std::tan(halfAcross) / aspect));
    // The inner max keeps the clamp's bounds in order when maxFov is below baseFov.
    return std::clamp(fitted, baseFov, std::max(baseFov, maxFov));
}

float PortraitFieldOfView::WidenToHorizontal(float baseFov, float aspect, float minHorizontalFov) {
    if (!(minHorizontalFov > 0.0f) || !(aspect > 0.0f)) return baseFov;
    // The tangent of the half angle runs off to infinity towards 180 degrees, hence the cap.
    const float halfAcross = glm::radians(std::min(minHorizontalFov, 170.0f)) * 0.5f;
    return std::max(baseFov, glm::degrees(2.0f * std::atan(std::tan(halfAcross) / aspect)));
}

void PortraitFieldOfView::start() {
    if (auto* cam = gameObject().getComponent<eng::Camera>()) baseFov_ = cam->fieldOfView;
}

void PortraitFieldOfView::lateUpdate() {
    auto* cam = gameObject().getComponent<eng::Camera>();
    // baseFov_ stays at -1 until start() has found a camera.
    if (!cam || baseFov_ <= 0.0f) return;
    const float aspect = cam->aspect();
    // The fitted angle is the floor for the second step, whose result maxFieldOfView does not
    // limit.
    cam->fieldOfView = WidenToHorizontal(FitFieldOfView(baseFov_, aspect, referenceAspect, maxFieldOfView), aspect,
                                         minHorizontalFieldOfView);
}

} // namespace game
