#include "engine/audio/Register.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/reflect/TypeRegistry.hpp"

namespace eng {

void registerAudioTypes(TypeRegistry& types) {
    EnumTable<AudioBus>::set({{"Effects", 0}, {"Music", 1}});
    // Idempotent: live components point at their type's entry.
    if (!types.find<AudioSource>()) types.add<AudioSource>("AudioSource");
    if (!types.find<AudioListener>()) types.add<AudioListener>("AudioListener");
}

} // namespace eng
