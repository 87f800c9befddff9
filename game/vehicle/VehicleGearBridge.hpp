#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace eng {
class VehicleController;
}

namespace game {

/// Hands the gear selector's choice to the cars of the scene: drive, park (neutral) or
/// reverse, for every car the player drives while its control is on.
class VehicleGearBridge : public eng::Component {
public:
    void ApplyGear();

    void onEnable() override;
    void start() override;

    static void reflect(eng::TypeBuilder<VehicleGearBridge>& t);

private:
    void registerWithSelector();
    std::vector<eng::Ref<eng::VehicleController>> controllers_;
};

} // namespace game
