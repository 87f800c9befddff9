#pragma once

#include "engine/reflect/Event.hpp"
#include "engine/scene/Object.hpp"
#include "engine/ui/Selectable.hpp"

#include <glm/vec2.hpp>

namespace eng {

template <class T> class TypeBuilder;
class RectTransform;

/// A value between two ends, left to right across the widget's rect. A finger (or the
/// mouse) that goes down on it puts the value under it and drags it while it stays down,
/// also off the widget; keys and gamepad nudge it one step.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    /// One nudge; 0: a tenth of the range (at least 1 with whole numbers).
    float step = 0.0f;
    /// Stretched from the left edge to the value (its anchorMax.x follows the value).
    Ref<RectTransform> fillRect;
    /// Stands at the value (its anchors' x follow the value).
    Ref<RectTransform> handleRect;
    /// Raised with the new value (a float) whenever it changes: a drag, a nudge, setValue.
    Event onValueChanged;

    static void reflect(TypeBuilder<Slider>& t);

    /// Clamped to the ends (and rounded with whole numbers); reports a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// 0 at the left end, 1 at the right.
    float normalizedValue() const;
    bool dragging() const { return finger_ >= 0; }

    /// Moves the value one step left (direction < 0) or right (> 0) and returns true (at an
    /// end the value stays); false when the slider is not interactable.
    bool nudge(int direction);
    bool onNavigateLeft() override { return nudge(-1); }
    bool onNavigateRight() override { return nudge(+1); }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    float clamped(float v) const;
    void set(float v, bool notify);
    void dragTo(glm::vec2 screen);
    void showValue();
    int finger_ = -1;
};

} // namespace eng
