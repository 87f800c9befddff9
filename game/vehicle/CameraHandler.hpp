#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"
#include "engine/tween/Tween.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

/// The showroom camera: keeps the number of the car in view and glides from car to car.
/// Once it stands at a car it tells the car, which answers with ActivateChangeGroup, and
/// the screen's buttons, price and stat bars come up for that car.
class CameraHandler : public eng::Component {
public:
    static inline eng::Ref<CameraHandler> staticscript;

    std::vector<eng::Ref<eng::Transform>> mt_vehicleArray; ///< the showroom cars, car 1 first
    std::vector<glm::vec3> mv_camPosiArray;                ///< world camera spot of each car
    eng::Ref<eng::GameObject> mg_btnChangeGroup;           ///< shown while the camera stands at a car
    int mi_carIndex = 1;                                   ///< 1-based car in view or being glided to

    /// The three stat bar values of a car.
    struct Stats {
        float speed, brake, handling;
    };

    void NextCar();
    void PrevCar();
    int CarSelected();
    void CameraChangePosition(int _vehicle);
    void PanningComplete(eng::GameObject& _vehicleObj);
    void ActivateChangeGroup();
    eng::Sequence CamMoveToNext(float _delay);
    void CheckShareBtnEnable();

    /// The cars the showroom can show: those with both a car and a camera spot.
    int CarCount() const;
    /// Car 1 has fixed values; the others rise with their number.
    static Stats StatsOf(int car);

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<CameraHandler>& t);

private:
    eng::TweenId glide_ = 0;
};

} // namespace game
