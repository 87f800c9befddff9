#pragma once

#include "engine/ui/Selectable.hpp"

namespace eng {

template <class T> class TypeBuilder;

/// A widget that acts while a finger holds it: a pedal, a steering arrow, a handbrake.
/// Its value rises to 1 while held and falls back to 0 when let go, each over `rampTime`
/// seconds of real time. A finger that slides off lets go.
class HoldButton : public Selectable {
public:
    float rampTime = 0.1f;

    static void reflect(TypeBuilder<HoldButton>& t);

    bool held() const { return isPressed(); }
    /// 0..1
    float value() const { return value_; }

    void onDisable() override;
    void update() override;

private:
    float value_ = 0.0f;
};

} // namespace eng
