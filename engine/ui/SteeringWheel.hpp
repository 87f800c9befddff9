#pragma once

#include "engine/ui/Selectable.hpp"

#include <glm/vec2.hpp>

namespace eng {

template <class T> class TypeBuilder;

/// An on-screen steering wheel: a finger that goes down on it turns it by dragging round
/// its centre (it may leave the wheel while it drags); let go, it springs back to the
/// middle. It turns its own object (local rotation about z) as it goes.
class SteeringWheel : public Selectable {
public:
    float maxAngle = 180.0f;    ///< degrees either way at full lock
    float returnSpeed = 360.0f; ///< degrees per second back to the middle when let go
    /// Fingers closer to the centre than this fraction of the wheel's size do not turn
    /// it (the angle is meaningless there).
    float deadZone = 0.12f;

    static void reflect(TypeBuilder<SteeringWheel>& t);

    /// Degrees, clockwise on screen positive (a right turn).
    float angle() const { return angle_; }
    /// -1 (full left) .. 1 (full right)
    float steer() const { return maxAngle > 0.0f ? angle_ / maxAngle : 0.0f; }
    bool dragging() const { return finger_ >= 0; }

    void onDisable() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    bool angleAt(glm::vec2 screen, float& degrees) const;
    int finger_ = -1;
    float angle_ = 0.0f;
    float lastAngle_ = 0.0f;
    bool haveLast_ = false;
    float shown_ = 0.0f; ///< the angle the object was last turned to
};

} // namespace eng
