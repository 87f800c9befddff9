#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/EngineSetup.hpp"

namespace eng {

void registerUiTypes(TypeRegistry& types) { (void)types; }

void installUi(Engine& engine, const EngineSetup& setup) {
    (void)engine;
    (void)setup;
}

} // namespace eng
