/*
 * Keeps a button's look and the listener volume in step with the shared flag
 * StaticVariables::sv_bsound, where true means muted. A click flips the flag before refreshing
 * both from it; enabling refreshes only the look, and start refreshes both.
 */
#include "game/audio/AudioManager.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/StaticVariables.hpp"

namespace game {

namespace {
void applyListenerVolume() { eng::AudioListener::setVolume(StaticVariables::sv_bsound ? 0.0f : 1.0f); }
} // namespace

void AudioManager::reflect(eng::TypeBuilder<AudioManager>& t) {
    t.field("mImg_source", &AudioManager::mImg_source)
        .field("msprite_soundOn", &AudioManager::msprite_soundOn)
        .field("msprite_soundOff", &AudioManager::msprite_soundOff)
        .field("mtext_sound", &AudioManager::mtext_sound)
        .method<&AudioManager::SoundClick>("SoundClick")
        .method<&AudioManager::checkButtonshow>("checkButtonshow");
}

// A settings panel opened again shows the switch as it stands now.
void AudioManager::onEnable() {
    // The first instance to be enabled takes the static reference; a later one leaves it in place.
    if (!staticscript_audio) staticscript_audio = this;
    checkButtonshow();
}

void AudioManager::onDisable() {
    // Only the holder clears the reference, so disabling another instance does not unregister it.
    if (staticscript_audio.get() == this) staticscript_audio.reset();
}

void AudioManager::start() {
    checkButtonshow();
    applyListenerVolume();
    if (StaticVariables::sv_bsound) eng::logInfo("sound 1");
}

void AudioManager::SoundClick() {
    StaticVariables::sv_bsound = !StaticVariables::sv_bsound;
    checkButtonshow();
    applyListenerVolume();
    // The number is the mute flag, so 1 means the volume was just set to 0.
    eng::logInfo("sound {}", StaticVariables::sv_bsound ? 1 : 0);
}

void AudioManager::checkButtonshow() {
    const bool muted = StaticVariables::sv_bsound;
    const std::string& sprite = muted ? msprite_soundOff : msprite_soundOn;
    eng::Image* image = mImg_source.get();
    // If this state's sprite name is empty or there is no image, control falls through to the
    // label.
    if (!sprite.empty() && image) {
        image->sprite = sprite;
        return;
    }
    if (eng::Text* label = mtext_sound.get()) label->text = muted ? "/" : "";
}

} // namespace game
