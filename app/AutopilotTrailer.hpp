#pragma once

namespace eng {
class VehicleController;
}

namespace app {

/// What the autopilot needs to know of a trailer hitched to the car it drives.
class AutopilotTrailer {
public:
    AutopilotTrailer() = delete;

    /// How far behind the car's origin the rig ends: the far end of the hitched trailer
    /// when the level gave the car one, else 0. A crossing is clear once this much of the
    /// rig is over it too.
    static float reachBehind(const eng::VehicleController& car);
};

} // namespace app
