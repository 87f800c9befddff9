#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// On a camera: on a screen narrower than the reference aspect the view widens upwards and
/// downwards so that it keeps the reference's horizontal field of view (a portrait phone
/// sees as much of the road across as a landscape one). Wider screens keep the camera's own.
class PortraitFieldOfView : public eng::Component {
public:
    float referenceAspect = 16.0f / 9.0f;
    float maxFieldOfView = 130.0f; ///< vertical, degrees; a 9:16 screen needs about 123

    /// The vertical field of view that shows `baseFov` at `referenceAspect` across at `aspect`.
    static float FitFieldOfView(float baseFov, float aspect, float referenceAspect, float maxFov);

    void start() override;
    void lateUpdate() override;

    static void reflect(eng::TypeBuilder<PortraitFieldOfView>& t);

private:
    float baseFov_ = -1.0f;
};

} // namespace game
