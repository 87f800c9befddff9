/*
 * Plays a library clip through a mixer voice that is created on first use and kept until release.
 * The public fields are plain data: sync compares them with sent_, the copy of what the mixer last
 * received, and passes on only the differences. play and setTime call it directly, while the audio
 * module reaches it through pushChanges for sources that have registered with track. Calls into
 * the mixer are made under the module's lock.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioModule.hpp"
#include "engine/audio/ClipLibrary.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"

namespace eng {

AudioSource::~AudioSource() { release(); }

AudioModule* AudioSource::audio() const {
    if (!module_) {
        module_ = engine().module<AudioModule>();
        if (!module_ && !warnedNoModule_) {
            warnedNoModule_ = true;
            logWarning("AudioSource on \"{}\": the engine has no audio module; nothing plays", gameObject().path());
        }
    }
    return module_;
}

// Needs module_ to be set already: play and setTime obtain it through audio(), and pushChanges
// reaches only tracked sources, which got their voice here.
bool AudioSource::sync(Mixer& mixer) {
    if (voice_ == Mixer::kNoVoice) {
        voice_ = mixer.createVoice();
        // Clears valid, so a new voice receives every field, even those that equal the defaults in
        // Sent.
        sent_ = Sent{};
        module_->track(*this);
    }
    if (!sent_.valid || sent_.clip != clip) {
        auto c = clip.empty() ? nullptr : ClipLibrary::global().find(clip);
        if (!c && !clip.empty() && warnedClip_ != clip) {
            warnedClip_ = clip;
            logWarning("AudioSource on \"{}\": unknown clip \"{}\"", gameObject().path(), clip);
        }
        sent_.clipFound = c != nullptr;
        // The name is stored even when the lookup failed, so an unknown clip is not searched for
        // again each frame, only once the name changes.
        sent_.clip = clip;
        mixer.setClip(voice_, std::move(c));
    }
    if (!sent_.valid || sent_.volume != volume) mixer.setVolume(voice_, sent_.volume = volume);
    if (!sent_.valid || sent_.pitch != pitch) mixer.setPitch(voice_, sent_.pitch = pitch);
    if (!sent_.valid || sent_.loop != loop) mixer.setLoop(voice_, sent_.loop = loop);
    if (!sent_.valid || sent_.mute != mute) mixer.setMute(voice_, sent_.mute = mute);
    if (!sent_.valid || sent_.bus != bus) mixer.setBus(voice_, sent_.bus = bus);
    sent_.valid = true;
    return sent_.clipFound;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on \"{}\": cannot play while disabled", gameObject().path());
        return;
    }
    AudioModule* a = audio();
    if (!a) return;
    auto l = a->lock();
    // sync has already warned about an unknown name, which leaves only the empty one to report
    // here.
    if (!sync(a->mixer())) {
        if (clip.empty()) logWarning("AudioSource on \"{}\": no clip to play", gameObject().path());
        return;
    }
    a->mixer().play(voice_);
}

void AudioSource::stop() {
    if (voice_ == Mixer::kNoVoice || !module_) return;
    auto l = module_->lock();
    module_->mixer().stop(voice_);
}

bool AudioSource::isPlaying() const {
    if (voice_ == Mixer::kNoVoice || !module_) return false;
    auto l = module_->lock();
    return module_->mixer().isPlaying(voice_);
}

float AudioSource::time() const {
    if (voice_ == Mixer::kNoVoice || !module_) return 0.0f;
    auto l = module_->lock();
    return static_cast<float>(module_->mixer().position(voice_));
}

void AudioSource::setTime(float seconds) {
    AudioModule* a = audio();
    if (!a) return;
    auto l = a->lock();
    sync(a->mixer());
    a->mixer().setPosition(voice_, seconds);
}

float AudioSource::clipLength() const {
    auto c = clip.empty() ? nullptr : ClipLibrary::global().find(clip);
    return c ? static_cast<float>(c->length()) : 0.0f;
}

void AudioSource::awake() {
    if (!clip.empty() && !ClipLibrary::global().find(clip)) {
        // Remembering the name keeps sync from logging the same warning again at the first play.
        warnedClip_ = clip;
        logWarning("AudioSource on \"{}\": unknown clip \"{}\"", gameObject().path(), clip);
    }
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::pushChanges(Mixer& mixer) {
    if (sent_.valid && sent_.clip == clip && sent_.volume == volume && sent_.pitch == pitch && sent_.loop == loop &&
        sent_.mute == mute && sent_.bus == bus)
        return;
    sync(mixer);
}

// Playback ends but the voice stays, so enabling the source again can reuse it.
void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { release(); }

// Runs from both onDestroy and the destructor; the second call finds no voice and returns. The
// module's list holds raw pointers, so the source must leave it before it dies.
void AudioSource::release() {
    if (voice_ == Mixer::kNoVoice || !module_) return;
    module_->untrack(*this);
    auto l = module_->lock();
    module_->mixer().releaseVoice(voice_);
    voice_ = Mixer::kNoVoice;
}

} // namespace eng
