#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {

/// Swings the rig on its object around the vertical axis so that it looks along the
/// followed car's heading, smoothly. Disable it to leave the view to the player.
class ChaseCameraAutoFollow final : public Component {
public:
    static void reflect(TypeBuilder<ChaseCameraAutoFollow>& t) {
        t.field("turnRate", &ChaseCameraAutoFollow::turnRate);
    }

    float turnRate = 3.0f; ///< per second: the share of the remaining angle closed is 1 - e^(-rate·dt)

    /// Turns the rig straight behind the target now.
    void snap();
    void lateUpdate() override;
};

} // namespace eng
