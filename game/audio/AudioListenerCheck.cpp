#include "game/audio/AudioListenerCheck.hpp"

#include "engine/audio/AudioListener.hpp"
#include "game/core/StaticVariables.hpp"

namespace game {

void AudioListenerCheck::reflect(eng::TypeBuilder<AudioListenerCheck>& t) { (void)t; }

// The listener volume belongs to the process, so a scene entered while muted stays quiet
// even before its sound button (if it has one) comes up.
void AudioListenerCheck::onEnable() { eng::AudioListener::setVolume(StaticVariables::sv_bsound ? 0.0f : 1.0f); }

} // namespace game
