#pragma once

#include "engine/scene/Object.hpp"

#include <functional>

namespace eng {
class GameObject;
class VehicleController;
} // namespace eng

namespace app {

/// The autopilot's trailer skills. It knows how far a hitched trailer reaches behind the
/// truck, and it backs a trailer into a bay that cannot be driven into head first (a
/// loading dock: the bay's far end is walled). Once the route's gates are passed it pulls
/// the rig forward, clear of the bay's line, then reverses: it picks the heading the
/// trailer should have to follow the bay's centre line back to the dock, the hitch angle
/// that turns the trailer that way, and the steering that holds that hitch angle. Like the
/// autopilot it works only the pedals, the steering and the gear toggles.
class AutopilotTrailer {
public:
    /// How far behind the car's origin the rig ends: the far end of the hitched trailer
    /// when the level gave the car one, else 0. A crossing is clear once this much of the
    /// rig is over it too.
    static float reachBehind(const eng::VehicleController& car);

    /// The autopilot's own controls: pedals toward a speed (m/s, 0 brakes) with a steering
    /// input, and the HUD's gear toggles.
    struct Controls {
        std::function<void(float speed, float steer)> pedals;
        std::function<bool(int gear)> gear;
    };

    /// Drives while the spot wants the trailer backed in and the route is done; false when
    /// the autopilot's own driving should go on.
    bool drive(eng::VehicleController& car, eng::GameObject& spot, double now, const Controls& controls);

private:
    enum class Stage { Look, NotNeeded, PullForward, Reverse, Straighten, Settle, Parking, GaveUp };
    Stage stage_ = Stage::Look;
    eng::ObjectId spot_{};
    double stageStart_ = 0.0;
    float pulled_ = 0.0f; ///< m driven forward in this stage
    bool havePos_ = false;
    float lastX_ = 0.0f, lastZ_ = 0.0f;
    int tries_ = 0;
};

} // namespace app
