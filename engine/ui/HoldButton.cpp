/*
 * Turns the pressed state kept by Selectable into a value that ramps between 0 and 1, one step per
 * update.
 */
#include "engine/ui/HoldButton.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"

#include <algorithm>

namespace eng {

void HoldButton::reflect(TypeBuilder<HoldButton>& t) {
    reflectSelectable(t);
    t.field("rampTime", &HoldButton::rampTime);
}

void HoldButton::onDisable() {
    Selectable::onDisable();
    value_ = 0.0f;
}

void HoldButton::update() {
    Selectable::update();
    const float target = held() ? 1.0f : 0.0f;
    // Also keeps the division below from a zero rampTime.
    if (rampTime <= 0.0f) {
        value_ = target;
        return;
    }
    // With rampTime 0.1 a 0.02 s frame moves the value by 0.2; min and max stop it overshooting
    // the target.
    const float step = engine().time().unscaledDeltaTime / rampTime;
    value_ = target > value_ ? std::min(target, value_ + step) : std::max(target, value_ - step);
}

} // namespace eng
