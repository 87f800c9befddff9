#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// On a camera: on a screen narrower than the reference aspect the view widens upwards and
/// downwards so that it keeps the reference's horizontal field of view (a portrait phone
/// sees as much of the road across as a landscape one). Wider screens keep the camera's own.
/// A camera can instead (or as well) be kept from ever being narrower than a fixed
/// horizontal angle: the showroom and the level carousel frame their row that way.
class PortraitFieldOfView : public eng::Component {
public:
    float referenceAspect = 16.0f / 9.0f;  ///< 0: no reference to keep
    float maxFieldOfView = 130.0f;         ///< vertical, degrees; a 9:16 screen needs about 123
    float minHorizontalFieldOfView = 0.0f; ///< degrees across; 0: none

    /// The vertical field of view that shows `baseFov` at `referenceAspect` across at `aspect`.
    static float FitFieldOfView(float baseFov, float aspect, float referenceAspect, float maxFov);
    /// At least `baseFov`, and wide enough to show `minHorizontalFov` degrees across at `aspect`.
    static float WidenToHorizontal(float baseFov, float aspect, float minHorizontalFov);

    void start() override;
    void lateUpdate() override;

    static void reflect(eng::TypeBuilder<PortraitFieldOfView>& t);

private:
    float baseFov_ = -1.0f;
};

} // namespace game
