/*
 * Turns drags, nudges and direct calls into one bounded number and moves the fill and handle
 * anchors to match. All of these routes end in set(), which bounds the value, updates the visuals
 * and only then reports a change. A press claims one finger, and update() follows it through the
 * input until it lifts, vanishes or the slider stops being interactable.
 */
#include "engine/ui/Slider.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/ui/RectTransform.hpp"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

void Slider::reflect(TypeBuilder<Slider>& t) {
    reflectSelectable(t);
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("step", &Slider::step)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method<&Slider::setValue>("SetValue");
}

float Slider::clamped(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Infinities and NaN become the lower end first, because NaN would otherwise pass through the
    // clamp.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // The span keeps its sign, so a reversed range works: from 10 to 0, a value of 7.5 gives -2.5
    // / -10 = 0.25.
    const float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : std::clamp((clamped(value) - minValue) / span, 0.0f, 1.0f);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
    const float before = value;
    value = clamped(v);
    showValue();
    // Raised last, so listeners find the visuals already moved; a request that clamps back to the
    // old value stays silent.
    if (notify && value != before) onValueChanged.invoke(Arg{value});
}

bool Slider::nudge(int direction) {
    if (!isInteractable() || direction == 0) return false;
    float s = step;
    if (s <= 0.0f) s = std::abs(maxValue - minValue) / 10.0f;
    // A smaller step could round back to the same value: a range of 0 to 3 gives 0.3, which is
    // raised to 1.
    if (wholeNumbers) s = std::max(1.0f, std::round(s));
    set(value + (direction > 0 ? s : -s) * (maxValue >= minValue ? 1.0f : -1.0f), true);
    return true;
}

void Slider::showValue() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

// The finger's place along the widget's own x axis, so a scaled or turned panel still
// slides the right way.
void Slider::dragTo(glm::vec2 screen) {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return;
    const glm::vec2 local = glm::vec2(glm::inverse(rt->localToScreen()) * glm::vec3(screen, 1.0f));
    const float w = rt->size().x;
    if (w <= 0.0f) return;
    // With a 200-unit rect starting at -100, a local x of 50 gives 150 / 200 = 0.75.
    const float t = std::clamp((local.x - rt->localRectMin().x) / w, 0.0f, 1.0f);
    set(minValue + t * (maxValue - minValue), true);
}

void Slider::onEnable() {
    Selectable::onEnable();
    // The field can be written directly, so it is bounded here, without an event.
    value = clamped(value);
    showValue();
}

void Slider::onDisable() {
    Selectable::onDisable();
    finger_ = -1;
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (finger_ >= 0 || !isInteractable()) return;
    finger_ = e.pointerId;
    dragTo(e.position);
}

void Slider::onPointerUp(const PointerEvent& e) {
    Selectable::onPointerUp(e);
    if (e.pointerId == finger_) finger_ = -1;
}

void Slider::update() {
    Selectable::update();
    if (finger_ < 0) return;
    const Touch* t = engine().input().touch(finger_);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled || !isInteractable()) {
        finger_ = -1;
        return;
    }
    dragTo(t->position);
}

} // namespace eng
