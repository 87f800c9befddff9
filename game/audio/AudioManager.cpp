#include "game/audio/AudioManager.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace game {

void AudioManager::reflect(eng::TypeBuilder<AudioManager>& t) {
    t.field("mImg_source", &AudioManager::mImg_source)
        .field("msprite_soundOn", &AudioManager::msprite_soundOn)
        .field("msprite_soundOff", &AudioManager::msprite_soundOff)
        .field("mtext_sound", &AudioManager::mtext_sound)
        .method<&AudioManager::SoundClick>("SoundClick")
        .method<&AudioManager::checkButtonshow>("checkButtonshow");
}

void AudioManager::SoundClick() {}
void AudioManager::checkButtonshow() {}

} // namespace game
