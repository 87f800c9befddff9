/*
 * Registers the types of each engine subsystem, and adds the stock modules to an engine in the
 * order that they share within a frame phase.
 */
#include "engine/runtime/EngineSetup.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"

namespace eng {

void registerEngineTypes(TypeRegistry& types) {
    // Added only if absent, so a registry that already holds Transform keeps its entry.
    if (!types.find<Transform>()) types.add<Transform>("Transform");
    registerPhysicsTypes(types);
    registerVehicleTypes(types);
    registerTweenTypes(types);
    registerUiTypes(types);
    registerRenderTypes(types);
    registerAudioTypes(types);
}

void installStandardModules(Engine& engine, const EngineSetup& setup) {
    // Frame order within a phase follows this order of installation.
    installServices(engine, setup);
    installUi(engine, setup);
    installPhysics(engine, setup);
    installTween(engine, setup);
    installAudio(engine, setup);
}

} // namespace eng
