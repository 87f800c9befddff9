#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/EngineSetup.hpp"

namespace eng {

void registerVehicleTypes(TypeRegistry& types) { (void)types; }

void installVehicle(Engine& engine, const EngineSetup& setup) {
    (void)engine;
    (void)setup;
}

} // namespace eng
