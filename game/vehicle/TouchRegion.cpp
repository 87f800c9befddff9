/*
 * Turns pointer events into two flags that other code can poll; the release flag is cleared by
 * update.
 */
#include "game/vehicle/TouchRegion.hpp"

#include "engine/runtime/Engine.hpp"

namespace game {

void TouchRegion::reflect(eng::TypeBuilder<TouchRegion>& t) {
    t.field("ControlsPressed", &TouchRegion::ControlsPressed).field("ControlsReleased", &TouchRegion::ControlsReleased);
}

void TouchRegion::awake() { Instance = this; }

void TouchRegion::update() {
    if (engine().input().touchCount() <= 1) ControlsReleased = false;
}

void TouchRegion::onPointerDown(const eng::PointerEvent&) { ControlsPressed = true; }

// Fingers are not counted: the latest event alone decides ControlsPressed.
void TouchRegion::onPointerUp(const eng::PointerEvent&) {
    ControlsPressed = false;
    ControlsReleased = true;
}

} // namespace game
