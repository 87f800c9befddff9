#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <string>
#include <vector>

namespace eng {
class VehicleController;
}

namespace game {

class CollisionTriggerHandler;

/// What each of the four parking rays sees now.
struct ParkingRays {
    bool front = false;
    bool back = false;
    bool left = false;
    bool right = false;
    bool all() const { return front && back && left && right; }
};

/// Sits on the player car and judges whether it is parked in the current spot: four rays
/// from the car's sides must find the spot's markers, the car must stand inside the spot
/// and every gate of the route must have been passed.
class PlayerManager : public eng::Component {
public:
    static inline eng::Ref<PlayerManager> staticscript;

    /// Names of the layers the parking rays can hit.
    std::vector<std::string> layer_ignore{"ParkingZone"};
    eng::Ref<eng::Transform> mt_raycastOrigin_Front;
    eng::Ref<eng::Transform> mt_raycastOrigin_Back;
    eng::Ref<eng::Transform> mt_raycastOrigin_Right;
    eng::Ref<eng::Transform> mt_raycastOrigin_Left;
    bool mb_frontPark = false;
    bool mb_backPark = false;
    bool mb_leftPark = false;
    bool mb_rightPark = false;
    eng::Ref<CollisionTriggerHandler> script_coltrig;
    eng::Ref<eng::VehicleController> script_carController;

    static constexpr float kRayLength = 15.0f;
    static inline const std::string kParkBetter =
        "Park better, you have to park inside the yellow box and follow the direction shown.";
    static inline const std::string kPassIndicators = "Pass through all Indicators and then park your car.";
    /// Degrees off the bay's direction beyond which the car counts as not straight.
    static constexpr float kStraightTolerance = 12.0f;

    void ParkCheck();
    eng::Sequence CheckLevelComplete(float _delay);
    void StopCar();
    void StartCar();
    void ResetParkingFlags();

    /// Casts the four rays the way the park check does, without changing the side flags:
    /// the parking aid's live view.
    ParkingRays ProbeParkingRays() const;
    /// Whether the car stands inside the current spot's "ParkTrigger".
    bool InParkTrigger() const;
    /// Why a park check with the side flags as they stand fails, in a few words ("Rear
    /// over the line", "Not straight"); empty when all four are found.
    std::string ParkFailReason() const;

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<PlayerManager>& t);

private:
    void judge();
    /// Casts ray `i` (front, back, left, right): whether it finds its own marker.
    bool castRay(int i, std::uint32_t mask, int zoneLayer, bool logOtherHits) const;
    std::uint32_t rayMask(bool logUnknown) const;
};

} // namespace game
