/*
 * Adds up the small turns a finger makes round the widget's centre and shows the sum as the
 * object's rotation. A press claims one finger and records its starting angle; update() then adds
 * the change in angle since the last reading, or unwinds the wheel once no finger holds it.
 * Unscaled time drives the return, so the game's time scale does not affect it.
 */
#include "engine/ui/SteeringWheel.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/ui/RectTransform.hpp"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

void SteeringWheel::reflect(TypeBuilder<SteeringWheel>& t) {
    reflectSelectable(t);
    t.field("maxAngle", &SteeringWheel::maxAngle)
        .field("returnSpeed", &SteeringWheel::returnSpeed)
        .field("deadZone", &SteeringWheel::deadZone);
}

bool SteeringWheel::angleAt(glm::vec2 screen, float& degrees) const {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return false;
    const glm::vec2 c = rt->screenCenter();
    const Rect r = rt->screenRect();
    const glm::vec2 d = screen - c;
    // With a dead zone of 0.12, a 200 by 300 pixel rect ignores fingers within 24 pixels of its
    // centre; degrees is then left unwritten.
    if (glm::length(d) < deadZone * std::min(r.width, r.height)) return false;
    // Screen y points down, so a growing atan2 is a clockwise turn.
    degrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void SteeringWheel::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (finger_ >= 0 || !isInteractable()) return;
    finger_ = e.pointerId;
    haveLast_ = angleAt(e.position, lastAngle_);
}

void SteeringWheel::onPointerUp(const PointerEvent& e) {
    Selectable::onPointerUp(e);
    if (e.pointerId == finger_) finger_ = -1;
}

void SteeringWheel::onDisable() {
    Selectable::onDisable();
    finger_ = -1;
    angle_ = shown_ = 0.0f;
    transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void SteeringWheel::update() {
    Selectable::update();
    const float dt = engine().time().unscaledDeltaTime;
    if (finger_ >= 0) {
        const Touch* t = engine().input().touch(finger_);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled || !isInteractable()) {
            finger_ = -1;
        } else {
            float a = 0.0f;
            if (angleAt(t->position, a)) {
                if (haveLast_) {
                    float d = a - lastAngle_;
                    // The angle jumps at half a turn: going from 170 to -170 gives -340, which
                    // becomes a clockwise turn of 20.
                    if (d > 180.0f) d -= 360.0f;
                    if (d < -180.0f) d += 360.0f;
                    angle_ = std::clamp(angle_ + d, -maxAngle, maxAngle);
                }
                lastAngle_ = a;
                haveLast_ = true;
            } else {
                // Forgetting the last angle makes the next reading outside the dead zone a new
                // starting point, so crossing the centre does not jerk the wheel.
                haveLast_ = false;
            }
        }
    }
    if (finger_ < 0 && angle_ != 0.0f) {
        const float step = returnSpeed * dt;
        // At 360 degrees per second a 0.1 s frame takes off 36 degrees; the bound at 0 stops it
        // swinging past the middle.
        angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
    }
    // Layout rotations are counter-clockwise; the wheel turns clockwise for a right turn.
    if (angle_ != shown_) {
        shown_ = angle_;
        transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
    }
}

} // namespace eng
