#include "game/Register.hpp"

#include "game/vehicle/CameraHandler.hpp"
#include "game/vehicle/GearTogglesUI.hpp"
#include "game/vehicle/TouchRegion.hpp"
#include "game/vehicle/VehicleGearBridge.hpp"

namespace game {

void registerVehicle(eng::TypeRegistry& types) {
    types.add<GearTogglesUI>("GearTogglesUI");
    types.add<VehicleGearBridge>("VehicleGearBridge");
    types.add<TouchRegion>("TouchRegion");
    types.add<CameraHandler>("CameraHandler");
}

} // namespace game
