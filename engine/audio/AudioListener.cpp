/*
 * Keeps the global volume in an atomic, clamped on writing; non-finite values are turned away
 * first, because clamping would not catch NaN.
 */
#include "engine/audio/AudioListener.hpp"

#include "engine/support/Log.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

std::atomic<float> AudioListener::volume_{1.0f};

void AudioListener::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        logWarning("audio: listener volume {} ignored", volume);
        return;
    }
    volume_.store(std::clamp(volume, 0.0f, 1.0f));
}

float AudioListener::volume() { return volume_.load(); }

} // namespace eng
