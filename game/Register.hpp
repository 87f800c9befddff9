#pragma once

#include "engine/reflect/TypeRegistry.hpp"

namespace game {

// One registration function per subsystem folder, each listing every component of it.
void registerCore(eng::TypeRegistry& types);
void registerLevel(eng::TypeRegistry& types);
void registerVehicle(eng::TypeRegistry& types);
void registerProps(eng::TypeRegistry& types);
void registerAudio(eng::TypeRegistry& types);
void registerFrontend(eng::TypeRegistry& types);
void registerUi(eng::TypeRegistry& types);
void registerRewards(eng::TypeRegistry& types);

/// Registers every game component type (idempotent).
void registerAll(eng::TypeRegistry& types);

} // namespace game
