#include "game/audio/AudioListenerCheck.hpp"

namespace game {

void AudioListenerCheck::reflect(eng::TypeBuilder<AudioListenerCheck>& t) { (void)t; }


} // namespace game
