/*
 * Turns a set of voices into one block of interleaved samples. Control calls only change a voice's
 * settings or its two playback runs, and mix() later reads them, works out a target gain per voice
 * and lets render() add each run into the output. The main run is the current playback; the tail
 * is the one it replaced, fading to silence. Voice ids index a vector shared by the control calls
 * and mix(), which is why the two must not overlap.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// std::clamp passes NaN through because its comparisons are false, so non-finite values are
// replaced first.
float clampFinite(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}
} // namespace

Mixer::Mixer(int sampleRate, int channels) { setFormat(sampleRate, channels); }

void Mixer::setFormat(int sampleRate, int channels) {
    // Both values are at least 1, which keeps later divisions by the rate defined.
    rate_ = std::max(1, sampleRate);
    channels_ = std::max(1, channels);
    // Gain change per frame for a full 0 to 1 ramp: at 48000 Hz, 0.005 s is 240 frames, so each
    // moves by 1/240.
    rampPerFrame_ = static_cast<float>(1.0 / std::max(1.0, kRampSeconds * rate_));
}

// Slots are reused but not erased, so other voices keep their ids. Growing the vector can move the
// voices, so a Voice pointer must not be held across this call.
Mixer::VoiceId Mixer::createVoice() {
    VoiceId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<VoiceId>(voices_.size());
        voices_.emplace_back();
    }
    voices_[static_cast<std::size_t>(id)] = Voice{};
    voices_[static_cast<std::size_t>(id)].inUse = true;
    return id;
}

// A second release of the same id finds no voice in use and returns, so an id cannot enter the
// free list twice.
void Mixer::releaseVoice(VoiceId id) {
    Voice* v = voice(id);
    if (!v) return;
    *v = Voice{};
    free_.push_back(id);
}

Mixer::Voice* Mixer::voice(VoiceId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= voices_.size()) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(id)];
    return v.inUse ? &v : nullptr;
}

const Mixer::Voice* Mixer::voice(VoiceId id) const { return const_cast<Mixer*>(this)->voice(id); }

void Mixer::setClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    Voice* v = voice(id);
    if (!v) return;
    // Run positions refer to the old clip's samples; kept for a shorter clip, they could index
    // past its end.
    v->main = Run{};
    v->tail = Run{};
    v->clip = std::move(clip);
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (Voice* v = voice(id)) v->volume = clampFinite(volume, 0.0f, 1.0f, 0.0f);
}

void Mixer::setPitch(VoiceId id, float pitch) {
    if (Voice* v = voice(id)) v->pitch = clampFinite(pitch, 0.0f, kMaxPitch, 1.0f);
}

void Mixer::setLoop(VoiceId id, bool loop) {
    if (Voice* v = voice(id)) v->loop = loop;
}

void Mixer::setMute(VoiceId id, bool mute) {
    if (Voice* v = voice(id)) v->mute = mute;
}

void Mixer::setBus(VoiceId id, AudioBus bus) {
    const int b = static_cast<int>(bus);
    if (Voice* v = voice(id); v && b >= 0 && b < kBusCount) v->bus = bus;
}

void Mixer::setBusVolume(AudioBus bus, float volume) {
    const int b = static_cast<int>(bus);
    if (b >= 0 && b < kBusCount) bus_[b] = clampFinite(volume, 0.0f, 1.0f, 0.0f);
}

float Mixer::busVolume(AudioBus bus) const {
    const int b = static_cast<int>(bus);
    return b >= 0 && b < kBusCount ? bus_[b] : 0.0f;
}

float Mixer::targetGain(const Voice& v) const {
    return v.mute ? 0.0f : v.volume * bus_[static_cast<int>(v.bus)] * master_;
}

void Mixer::play(VoiceId id) {
    Voice* v = voice(id);
    if (!v) return;
    // A run already at zero gain has nothing to fade, so it leaves any earlier tail in place.
    if (v->main.active && v->main.gain > 0.0f) v->tail = v->main;
    v->main = Run{};
    if (!v->clip || v->clip->samples.empty() || v->clip->sampleRate <= 0) return;
    v->main.active = true;
    v->main.gain = targetGain(*v);
}

void Mixer::stop(VoiceId id) {
    Voice* v = voice(id);
    if (!v) return;
    if (v->main.active && v->main.gain > 0.0f) v->tail = v->main;
    v->main = Run{};
}

bool Mixer::isPlaying(VoiceId id) const {
    const Voice* v = voice(id);
    return v && v->main.active;
}

double Mixer::position(VoiceId id) const {
    const Voice* v = voice(id);
    if (!v || !v->main.active || !v->clip) return 0.0;
    return v->main.pos / v->clip->sampleRate;
}

void Mixer::setPosition(VoiceId id, double seconds) {
    Voice* v = voice(id);
    if (!v || !v->clip || v->clip->samples.empty()) return;
    const double len = static_cast<double>(v->clip->samples.size());
    double pos = std::isfinite(seconds) ? seconds * v->clip->sampleRate : 0.0;
    // The upper bound is the largest double below the length, so the truncated index stays on a
    // real sample.
    v->main.pos = std::clamp(pos, 0.0, std::nextafter(len, 0.0));
}

void Mixer::setMasterVolume(float volume) { master_ = clampFinite(volume, 0.0f, 1.0f, 0.0f); }

int Mixer::playingCount() const {
    int n = 0;
    for (auto& v : voices_) n += v.inUse && v.main.active ? 1 : 0;
    return n;
}

bool Mixer::render(const Voice& v, Run& run, float target, bool fadeOut, float* out, int frames) const {
    const AudioClip& clip = *v.clip;
    const float* d = clip.samples.data();
    const std::size_t n = clip.samples.size();
    const double len = static_cast<double>(n);
    // Clip frames per output frame: a 22050 Hz clip at 48000 Hz and pitch 2 advances about 0.92.
    const double step = static_cast<double>(clip.sampleRate) / rate_ * v.pitch;
    const int ch = channels_;
    for (int f = 0; f < frames; ++f) {
        if (run.gain != target) {
            float diff = target - run.gain;
            run.gain = std::abs(diff) <= rampPerFrame_ ? target : run.gain + std::copysign(rampPerFrame_, diff);
        }
        // Only a fading run ends at zero gain; a muted main run keeps advancing.
        if (fadeOut && run.gain <= 0.0f) return false;
        const std::size_t i = static_cast<std::size_t>(run.pos);
        const float frac = static_cast<float>(run.pos - static_cast<double>(i));
        const float s0 = d[i];
        const float s1 = i + 1 < n ? d[i + 1] : (v.loop ? d[0] : 0.0f);
        const float s = (s0 + (s1 - s0) * frac) * run.gain;
        float* o = out + static_cast<std::ptrdiff_t>(f) * ch;
        for (int c = 0; c < ch; ++c) o[c] += s;
        run.pos += step;
        if (run.pos >= len) {
            if (!v.loop) return false;
            // Keeps the fraction past the end: with length 100, position 100.5 becomes 0.5.
            run.pos = std::fmod(run.pos, len);
        }
    }
    return true;
}

void Mixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    std::fill(out, out + count, 0.0f);
    for (Voice& v : voices_) {
        if (!v.inUse || !v.clip || v.clip->samples.empty()) continue;
        if (v.main.active && !render(v, v.main, targetGain(v), false, out, frames)) v.main = Run{};
        if (v.tail.active && !render(v, v.tail, 0.0f, true, out, frames)) v.tail = Run{};
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Fades are skipped: tails are dropped and gains jump to their targets. The negated test also
// rejects NaN.
void Mixer::advance(double seconds) {
    if (!(seconds > 0.0)) return;
    for (Voice& v : voices_) {
        v.tail = Run{};
        if (!v.inUse || !v.main.active || !v.clip || v.clip->samples.empty()) continue;
        const double len = static_cast<double>(v.clip->samples.size());
        v.main.gain = targetGain(v);
        v.main.pos += seconds * v.clip->sampleRate * v.pitch;
        if (v.main.pos >= len) {
            if (v.loop) v.main.pos = std::fmod(v.main.pos, len);
            else v.main = Run{};
        }
    }
}

} // namespace eng
