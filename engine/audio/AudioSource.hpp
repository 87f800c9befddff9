#pragma once

#include "engine/audio/Mixer.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {

class AudioModule;

/// Plays one clip of the clip library. The fields may be changed at any time (the car's
/// engine sound sets its pitch every physics step); the audio module hands changes to the
/// mixer after the frame's hooks and before it moves playback on. Disabling the source (or its object) stops
/// it; enabling it plays the clip when `playOnAwake` is set.
class AudioSource : public Component {
public:
    std::string clip;    ///< name in the clip library ("button_click")
    float volume = 1.0f; ///< 0..1
    float pitch = 1.0f;  ///< playback speed, 0..4
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;                ///< silent, but playback goes on
    AudioBus bus = AudioBus::Effects; ///< music plays on its own bus, so the two are set apart

    static void reflect(TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("mute", &AudioSource::mute)
            .field("bus", &AudioSource::bus)
            .method<&AudioSource::play>("play")
            .method<&AudioSource::stop>("stop");
    }

    AudioSource() = default;
    ~AudioSource() override;

    /// Plays the clip from the start, restarting it when it plays already. A disabled
    /// source or an unknown clip plays nothing (logged).
    void play();
    void stop();
    bool isPlaying() const;
    /// Playback position in seconds (0 when stopped).
    float time() const;
    void setTime(float seconds);
    /// Length of the clip in seconds (0 without a clip).
    float clipLength() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioModule;
    AudioModule* audio() const;
    /// Sends the fields that changed since the last call; the caller holds the audio lock.
    void pushChanges(Mixer& mixer);
    /// Sends changed fields to the mixer; the caller holds the audio lock. False when
    /// there is no voice to play (no module or no clip).
    bool sync(Mixer& mixer);
    void release();

    mutable AudioModule* module_ = nullptr;
    mutable bool warnedNoModule_ = false;
    Mixer::VoiceId voice_ = Mixer::kNoVoice;
    struct Sent {
        std::string clip;
        bool clipFound = false;
        float volume = -1.0f;
        float pitch = -1.0f;
        bool loop = false;
        bool mute = false;
        AudioBus bus = AudioBus::Effects;
        bool valid = false;
    } sent_;
    std::string warnedClip_;
};

} // namespace eng
