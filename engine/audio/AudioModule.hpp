#pragma once

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/runtime/Module.hpp"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioSource;

/// The engine's sound: the clip library, one mixer and, unless headless, an SDL output.
/// Without an output (headless, or no driver at all) playing voices still move on with
/// the frame's real time, so what plays when is the same as with a device.
class AudioModule : public Module {
public:
    /// `openDevice` false: no output at all (headless). `driver` names an SDL audio
    /// driver to try first ("" = SDL's choice).
    explicit AudioModule(bool openDevice, std::string driver = "");
    ~AudioModule() override;

    /// Holds the device lock (when there is a device) while it lives.
    class Lock {
    public:
        explicit Lock(AudioDevice* d) : d_(d) {
            if (d_) d_->lock();
        }
        ~Lock() {
            if (d_) d_->unlock();
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        AudioDevice* d_;
    };

    /// Lock before touching the mixer.
    [[nodiscard]] Lock lock() { return Lock(device_.get()); }
    Mixer& mixer() { return mixer_; }
    /// The bus's share of every volume on it (0..1), locked; it holds across scenes.
    void setBusVolume(AudioBus bus, float volume) {
        auto l = lock();
        mixer_.setBusVolume(bus, volume);
    }
    float busVolume(AudioBus bus) {
        auto l = lock();
        return mixer_.busVolume(bus);
    }
    bool hasDevice() const { return device_ != nullptr; }
    std::string driverName() const { return device_ ? device_->driverName() : std::string(); }

    void attach(Engine& engine) override;
    void processInput() override;
    void update(float dt, float unscaledDt) override;

    /// Sources with a voice; their field changes are sent to the mixer every frame.
    void track(AudioSource& source);
    void untrack(AudioSource& source);

private:
    /// Listener volume and changed source fields to the mixer.
    void pushChanges();

    std::vector<AudioSource*> sources_;

    Engine* engine_ = nullptr;
    Mixer mixer_; // declared before the device: the device closes first
    std::unique_ptr<AudioDevice> device_;
    bool openDevice_;
    std::string driver_;
};

} // namespace eng
