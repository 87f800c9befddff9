#pragma once

#include <SDL2/SDL_audio.h>

#include <memory>
#include <string>

namespace eng {

class Mixer;

/// An SDL audio output whose callback renders a Mixer. Opening tries the system's
/// driver (or the one named) first and falls back to SDL's "dummy" driver, which
/// consumes sound in real time without playing it, so the game behaves the same on a
/// machine without sound.
class AudioDevice {
public:
    /// nullptr (with the reason logged) when not even the dummy driver opens. The mixer's
    /// format is set to what the device gives; the mixer must outlive the device.
    static std::unique_ptr<AudioDevice> open(Mixer& mixer, const std::string& driver = "");
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Holds off the callback while shared state changes.
    void lock();
    void unlock();

    const std::string& driverName() const { return driver_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

private:
    AudioDevice() = default;
    static void callback(void* self, Uint8* stream, int len);

    SDL_AudioDeviceID id_ = 0;
    Mixer* mixer_ = nullptr;
    std::string driver_;
    int rate_ = 0;
    int channels_ = 0;
};

} // namespace eng
