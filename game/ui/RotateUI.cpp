/*
 * Turns a widget about one named axis with a value tween. The tween reports each step to
 * RotateCanvasElement(), which writes that one angle into the transform. Both ends look the axis
 * up from str_axis, so the name has to stay valid while a turn runs.
 */
#include "game/ui/RotateUI.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/RectTransform.hpp"

#include <glm/vec3.hpp>

#include <utility>

namespace game {

void RotateUI::reflect(eng::TypeBuilder<RotateUI>& t) {
    t.field("str_axis", &RotateUI::str_axis)
        .field("easeTypeRotate", &RotateUI::easeTypeRotate)
        .field("looptypeRotation", &RotateUI::looptypeRotation)
        .method<&RotateUI::RotateCanvasElement>("RotateCanvasElement");
}

void RotateUI::onEnable() { mRect_this = gameObject().getComponent<eng::RectTransform>(); }

int RotateUI::axisIndex() const {
    if (str_axis == "x") return 0;
    if (str_axis == "y") return 1;
    if (str_axis == "z") return 2;
    return -1;
}

void RotateUI::SetRotateValue(float _time, float _delay, float _rotateTo, std::string _axis) {
    // The axis must be stored first, since RotateUICall() reads it from the member.
    str_axis = std::move(_axis);
    RotateUICall(_time, _delay, _rotateTo);
}

// The turn starts from the widget's angle about the chosen axis as it stands now.
void RotateUI::RotateUICall(float animationTime, float animationDelay, float _rotateTo) {
    const int axis = axisIndex();
    if (axis < 0) {
        eng::logWarning("RotateUI on {}: no axis \"{}\" (x, y or z); nothing turns", gameObject().name(), str_axis);
        return;
    }
    eng::logInfo("Hello Rotate");
    // Two live tweens would both write the angle and fight over it.
    if (eng::TweenModule* tweens = eng::TweenModule::of(engine()); tweens && rotate_) tweens->kill(rotate_);
    // The tween runs through plain numbers and does not seek the shorter way: from a reading of
    // 350 to a target of 10 it turns back through 340 degrees.
    const float from = transform().localEulerAngles()[axis];
    rotate_ = eng::tween::value(gameObject(), from, _rotateTo, animationTime)
                  .setDelay(animationDelay)
                  .setEase(easeTypeRotate)
                  .setLoopType(looptypeRotation)
                  .onUpdate(*this, "RotateCanvasElement")
                  .id();
}

void RotateUI::RotateCanvasElement(float rotation) {
    const int axis = axisIndex();
    if (axis < 0) return;
    // Read afresh at each step, so changes made to the other two angles meanwhile survive.
    glm::vec3 euler = transform().localEulerAngles();
    euler[axis] = rotation;
    transform().setLocalEulerAngles(euler);
}

} // namespace game
