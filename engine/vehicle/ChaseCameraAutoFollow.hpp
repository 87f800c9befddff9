#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {

/// Tells the ChaseCamera on its object to keep the view behind the followed car's
/// heading at all times, standing or driving, at `turnRate`. Disabled, the chase camera
/// turns behind the car only while it drives and leaves a standing car's view to the
/// player.
class ChaseCameraAutoFollow final : public Component {
public:
    static void reflect(TypeBuilder<ChaseCameraAutoFollow>& t) {
        t.field("turnRate", &ChaseCameraAutoFollow::turnRate);
    }

    float turnRate = 3.0f; ///< per second: the share of the remaining angle closed is 1 - e^(-rate·dt)

    /// Turns the view straight behind the target now.
    void snap();
};

} // namespace eng
