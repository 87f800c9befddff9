/*
 * Opens an SDL audio output and fills its buffers from a Mixer. Opening tries the requested
 * driver, then the dummy one, hands the rate and channel count it obtained to the mixer while the
 * device is still paused, and only then lets the callback run. From there SDL calls back on its
 * own thread, so changes to the mixer belong between lock and unlock. An open device also holds
 * one SDL audio subsystem start, which the destructor gives back.
 */
#include "engine/audio/AudioDevice.hpp"

#include "engine/audio/Mixer.hpp"
#include "engine/support/Log.hpp"

#include <SDL2/SDL.h>

namespace eng {

namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedChannels = 2;
constexpr int kBufferFrames = 1024; // about 21 ms at 48 kHz

/// Starts SDL audio on `driver` ("" = SDL's choice) and opens the default output.
SDL_AudioDeviceID openOn(const std::string& driver, void* self, SDL_AudioCallback cb, SDL_AudioSpec& have,
                         std::string& error) {
    // Override priority lets this name win over an SDL_AUDIODRIVER environment variable.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The hint is only read while the subsystem starts; leave later starts to the user's setting.
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (init != 0) {
        error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = kWantedChannels;
    want.samples = kBufferFrames;
    want.callback = cb;
    want.userdata = self;
    // Rate and channel count may come back different from the request, but the sample format may
    // not: SDL converts, so the callback can rely on float samples.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
        error = SDL_GetError();
        // Undoes the start above; with the subsystem left running, a second attempt's driver hint
        // would not be read.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return id;
}

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(Mixer& mixer, const std::string& driver) {
    std::unique_ptr<AudioDevice> dev(new AudioDevice());
    dev->mixer_ = &mixer;
    SDL_AudioSpec have{};
    std::string error;
    dev->id_ = openOn(driver, dev.get(), &AudioDevice::callback, have, error);
    if (dev->id_ == 0) {
        logWarning("audio: no sound device ({}); sound goes to SDL's dummy driver", error);
        dev->id_ = openOn("dummy", dev.get(), &AudioDevice::callback, have, error);
        if (dev->id_ == 0) {
            logError("audio: the dummy driver failed too ({}); running without sound output", error);
            return nullptr;
        }
    }
    const char* name = SDL_GetCurrentAudioDriver();
    dev->driver_ = name ? name : "";
    dev->rate_ = have.freq;
    dev->channels_ = have.channels;
    // The device starts paused: the mixer can take its format before the first callback.
    SDL_LockAudioDevice(dev->id_);
    mixer.setFormat(have.freq, have.channels);
    SDL_UnlockAudioDevice(dev->id_);
    SDL_PauseAudioDevice(dev->id_, 0);
    logInfo("audio: {} Hz, {} channels on the \"{}\" driver", dev->rate_, dev->channels_, dev->driver_);
    return dev;
}

AudioDevice::~AudioDevice() {
    // An id of 0 means both attempts failed, and openOn has then already balanced its own start.
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_); // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::lock() { SDL_LockAudioDevice(id_); }
void AudioDevice::unlock() { SDL_UnlockAudioDevice(id_); }

void AudioDevice::callback(void* self, Uint8* stream, int len) {
    auto* dev = static_cast<AudioDevice*>(self);
    // SDL gives the length in bytes. 1024 stereo frames arrive as 8192 bytes, and 8192 / (4 * 2)
    // is 1024 again.
    const int frameBytes = static_cast<int>(sizeof(float)) * dev->mixer_->channels();
    dev->mixer_->mix(reinterpret_cast<float*>(stream), len / frameBytes);
}

} // namespace eng
