#include "game/audio/AudioManager.hpp"

namespace game {

void AudioManager::reflect(eng::TypeBuilder<AudioManager>& t) { (void)t; }


} // namespace game
