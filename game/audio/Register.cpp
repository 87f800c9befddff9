/*
 * Adds the three audio components to the type registry, each under the same name as its class.
 */
#include "game/Register.hpp"

#include "game/audio/AudioListenerCheck.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/SoundManager.hpp"

namespace game {

void registerAudio(eng::TypeRegistry& types) {
    types.add<SoundManager>("SoundManager");
    types.add<AudioManager>("AudioManager");
    types.add<AudioListenerCheck>("AudioListenerCheck");
}

} // namespace game
