/*
 * Enters the vehicle components in the type registry under string names and gives the CAMERA_MODE
 * values theirs.
 */
#include "game/Register.hpp"

#include "game/vehicle/CameraHandler.hpp"
#include "game/vehicle/CameraMovementHandler.hpp"
#include "game/vehicle/CameraTouchMovementControl.hpp"
#include "game/vehicle/CameraViewToggle.hpp"
#include "game/vehicle/CarControlCS.hpp"
#include "game/vehicle/GearTogglesUI.hpp"
#include "game/vehicle/ShowroomOrbit.hpp"
#include "game/vehicle/TouchRegion.hpp"
#include "game/vehicle/VehicleGearBridge.hpp"

namespace game {

void registerVehicle(eng::TypeRegistry& types) {
    // The numbers must agree with the enum; swapped, a name would stand for the other mode.
    eng::EnumTable<CAMERA_MODE>::set({{"FreeHand", 0}, {"Static", 1}});
    // The string is a literal of its own, so renaming a class leaves its registered name
    // unchanged.
    types.add<GearTogglesUI>("GearTogglesUI");
    types.add<VehicleGearBridge>("VehicleGearBridge");
    types.add<TouchRegion>("TouchRegion");
    types.add<CarControlCS>("CarControlCS");
    types.add<CameraHandler>("CameraHandler");
    types.add<CameraTouchMovementControl>("CameraTouchMovementControl");
    types.add<CameraMovementHandler>("CameraMovementHandler");
    types.add<ShowroomOrbit>("ShowroomOrbit");
    types.add<CameraViewToggle>("CameraViewToggle");
}

} // namespace game
