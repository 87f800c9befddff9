#pragma once

#include "engine/audio/AudioClip.hpp"

#include <memory>
#include <vector>

namespace eng {

/// The groups of voices whose loudness the player sets apart: every voice plays on one.
enum class AudioBus { Effects = 0, Music = 1 };

/// Mixes voices (one per audio source) into interleaved float samples: per-voice volume,
/// mute, pitch by linear-interpolation resampling, looping, a volume per bus (music,
/// effects) and a master (listener) volume. Volume changes and stops ramp over a few milliseconds so nothing clicks; a
/// restart fades the old playback out under the new one.
///
/// Not synchronised: with a device open, every call but mix() must be made with the
/// device locked (AudioModule::lock); the device thread calls mix() with it locked.
/// mix() neither allocates nor frees.
class Mixer {
public:
    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;
    static constexpr float kMaxPitch = 4.0f;
    static constexpr double kRampSeconds = 0.005;
    static constexpr int kBusCount = 2;

    explicit Mixer(int sampleRate = 48000, int channels = 2);

    void setFormat(int sampleRate, int channels);
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

    VoiceId createVoice();
    void releaseVoice(VoiceId id);

    /// Changing the clip stops the voice.
    void setClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
    void setVolume(VoiceId id, float volume); ///< clamped to 0..1
    void setPitch(VoiceId id, float pitch);   ///< clamped to 0..kMaxPitch; 1 = as recorded
    void setLoop(VoiceId id, bool loop);
    void setMute(VoiceId id, bool mute);   ///< silent, but playback goes on
    void setBus(VoiceId id, AudioBus bus); ///< a new voice plays on Effects

    /// Plays from the start (restarts a playing voice). Nothing plays without a clip.
    void play(VoiceId id);
    void stop(VoiceId id);
    bool isPlaying(VoiceId id) const;
    /// Playback position in seconds of the clip (0 when stopped).
    double position(VoiceId id) const;
    void setPosition(VoiceId id, double seconds);

    void setMasterVolume(float volume); ///< clamped to 0..1
    float masterVolume() const { return master_; }
    /// Every voice of the bus plays at this share of its volume (clamped to 0..1; 1 at
    /// first); a change ramps like any volume change.
    void setBusVolume(AudioBus bus, float volume);
    float busVolume(AudioBus bus) const;

    /// Renders `frames` frames of `channels()` interleaved samples into `out`, replacing
    /// what was there; samples are clamped to -1..1.
    void mix(float* out, int frames);
    /// Moves playing voices on by `seconds` as if they had been mixed, without output
    /// (runs without a device).
    void advance(double seconds);

    int playingCount() const;

private:
    struct Run {
        double pos = 0.0; ///< in frames of the clip
        float gain = 0.0f;
        bool active = false;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
        bool inUse = false;
        AudioBus bus = AudioBus::Effects;
        Run main; ///< what plays
        Run tail; ///< the previous playback fading out after a stop or restart
    };

    Voice* voice(VoiceId id);
    const Voice* voice(VoiceId id) const;
    float targetGain(const Voice& v) const;
    bool render(const Voice& v, Run& run, float target, bool fadeOut, float* out, int frames) const;

    std::vector<Voice> voices_;
    std::vector<VoiceId> free_;
    int rate_ = 48000;
    int channels_ = 2;
    float master_ = 1.0f;
    float bus_[kBusCount] = {1.0f, 1.0f};
    float rampPerFrame_ = 0.0f;
};

} // namespace eng
