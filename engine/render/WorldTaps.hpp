#pragma once

#include <glm/vec2.hpp>

namespace eng {

class GameObject;

/// Taps on the 3-D world through the main camera: which collider's object lies under a
/// screen point, and where an object's collider shows on screen (scripted taps).
class WorldTaps {
public:
    /// The object of the nearest collider under the pixel on a layer the main camera
    /// draws, or nullptr (no camera, no physics, nothing there).
    static GameObject* pick(glm::vec2 screen);
    /// The screen point of the centre of the object's first enabled collider; false when
    /// it has none, there is no main camera, or the point is behind it or off screen.
    static bool project(GameObject& obj, glm::vec2& screen);
};

} // namespace eng
