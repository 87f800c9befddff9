#include "engine/audio/AudioModule.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/ClipLibrary.hpp"
#include "engine/runtime/Engine.hpp"

#include <algorithm>

namespace eng {

AudioModule::AudioModule(bool openDevice, std::string driver) : openDevice_(openDevice), driver_(std::move(driver)) {}

AudioModule::~AudioModule() { device_.reset(); }

void AudioModule::attach(Engine& engine) {
    engine_ = &engine;
    ClipLibrary::global(); // synthesizes the clips now rather than at the first play
    if (openDevice_) device_ = AudioDevice::open(mixer_, driver_);
    mixer_.setMasterVolume(AudioListener::volume());
}

void AudioModule::processInput() {
    // Changes made between frames apply to the time that just passed. Without an output
    // nothing pulls samples: move the voices on by this frame's real time, as a device
    // would have played it (slow motion does not slow sound down).
    pushChanges();
    if (!device_ && engine_) mixer_.advance(engine_->time().unscaledDeltaTime);
}

// After the frame's hooks, delayed calls and sequences: what they changed is heard now.
void AudioModule::update(float, float) { pushChanges(); }

void AudioModule::pushChanges() {
    auto l = lock();
    // Silent while the window is away or the game is suspended.
    const bool silenced = engine_ && engine_->audioSilenced();
    mixer_.setMasterVolume(silenced ? 0.0f : AudioListener::volume());
    for (AudioSource* s : sources_) s->pushChanges(mixer_);
}

void AudioModule::track(AudioSource& source) { sources_.push_back(&source); }

void AudioModule::untrack(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

} // namespace eng
