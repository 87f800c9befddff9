#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/EngineSetup.hpp"

namespace eng {

void registerRenderTypes(TypeRegistry& types) { (void)types; }

void installRender(Engine& engine, const EngineSetup& setup) {
    (void)engine;
    (void)setup;
}

} // namespace eng
