#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioModule.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/EngineSetup.hpp"

namespace eng {

void registerAudioTypes(TypeRegistry& types) {
    EnumTable<AudioBus>::set({{"Effects", 0}, {"Music", 1}});
    // Idempotent: live components point at their type's entry.
    if (!types.find<AudioSource>()) types.add<AudioSource>("AudioSource");
    if (!types.find<AudioListener>()) types.add<AudioListener>("AudioListener");
}

void installAudio(Engine& engine, const EngineSetup& setup) {
    if (engine.module<AudioModule>()) return;
    engine.addModule<AudioModule>(!setup.headless);
}

} // namespace eng
