/*
 * Registers the vehicle components under their text names and gives the values of two enums used
 * by their fields names as well.
 */
#include "engine/vehicle/Register.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/vehicle/AiDriver.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"
#include "engine/vehicle/DrivingControls.hpp"
#include "engine/vehicle/TravelLogger.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "engine/vehicle/WaypointCircuit.hpp"

namespace eng {

void registerVehicleTypes(TypeRegistry& types) {
    // The DriveType numbers must match the enumerators in VehicleController.hpp, and a new drive
    // type needs its own entry here.
    EnumTable<DriveType>::set({{"FrontWheelDrive", 0}, {"RearWheelDrive", 1}, {"AllWheelDrive", 2}});
    EnumTable<SteeringMode>::set({{"Wheel", 0}, {"Buttons", 1}});
    types.add<VehicleController>("VehicleController");
    types.add<ChaseCamera>("ChaseCamera");
    types.add<ChaseCameraAutoFollow>("ChaseCameraAutoFollow");
    types.add<TravelLogger>("TravelLogger");
    types.add<WaypointCircuit>("WaypointCircuit");
    types.add<AiDriver>("AiDriver");
    types.add<DrivingControls>("DrivingControls");
}

} // namespace eng
