// Sound synthesis for the standard clips.
//
// Tones are read from small wavetables (one period of a sum of integer harmonics) with a
// 32-bit phase accumulator, so a note costs one table read per sample whatever its
// timbre; that keeps the whole set at a few milliseconds at start. Envelopes are a
// linear attack, an exponential decay (one multiply per sample) and a linear release.
// Noise comes from a fixed-seed xorshift generator through one-pole filters.

#include "engine/audio/ClipSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace eng {

namespace {

constexpr int kRate = ClipSynth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

/// One period of a waveform made of integer harmonics, normalised to a peak of 1. The
/// table is long enough (8192 entries) to be read without interpolation: the error is
/// below -65 dB, far under what the game's speakers show.
class Wave {
public:
    static constexpr int kBits = 13;
    static constexpr std::size_t kSize = std::size_t{1} << kBits;
    static constexpr int kShift = 32 - kBits;

    /// A pure sine.
    Wave() {
        for (std::size_t i = 0; i < kSize; ++i)
            v_[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(kSize)));
    }

    /// A sum of harmonics (number, amplitude), built from the sine table.
    Wave(const Wave& sine, std::initializer_list<std::pair<int, float>> harmonics) {
        float peak = 0.0f;
        for (std::size_t i = 0; i < kSize; ++i) {
            float x = 0.0f;
            for (auto [h, a] : harmonics) x += a * sine.v_[(static_cast<std::size_t>(h) * i) & (kSize - 1)];
            v_[i] = x;
            peak = std::max(peak, std::abs(x));
        }
        if (peak > 0.0f)
            for (float& x : v_) x /= peak;
    }

    float at(std::uint32_t phase) const { return v_[phase >> kShift]; }

private:
    std::array<float, kSize> v_{};
};

const Wave& sine() {
    static const Wave w;
    return w;
}

Wave harmonics(std::initializer_list<std::pair<int, float>> h) { return Wave(sine(), h); }

std::uint32_t phaseStep(double freq) {
    double turns = freq / kRate;
    turns -= std::floor(turns);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(turns * 4294967296.0) & 0xffffffffu);
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Envelope {
    double attack = 0.005; ///< seconds of linear rise
    double decay = 0.0;    ///< time constant of the exponential fall after the attack; 0 = hold
    double release = 0.02; ///< seconds of linear fall at the end of the note
};

/// A mono buffer; in a loop buffer whatever runs past the end continues at the start.
class Buffer {
public:
    Buffer(double seconds, bool loop) : s_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), loop_(loop) {}

    std::size_t size() const { return s_.size(); }
    float& operator[](std::size_t i) { return s_[i]; }

    /// Adds `count` samples from `gen(k)` starting at sample `first`, in contiguous runs.
    template <class Gen> void render(long first, long count, Gen&& gen) {
        const long n = static_cast<long>(s_.size());
        if (n == 0 || first < 0) return;
        long k = 0, i = first;
        while (k < count) {
            if (i >= n) {
                if (!loop_) return;
                i %= n;
            }
            const long run = std::min(count - k, n - i);
            float* dst = s_.data() + i;
            for (long j = 0; j < run; ++j) dst[j] += gen(k + j);
            k += run;
            i += run;
        }
    }

    std::shared_ptr<AudioClip> finish(const char* name, float peak) {
        float m = 0.0f;
        for (float x : s_) m = std::max(m, std::abs(x));
        if (m > 0.0f) {
            float g = peak / m;
            for (float& x : s_) x *= g;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = kRate;
        clip->samples = std::move(s_);
        return clip;
    }

private:
    std::vector<float> s_;
    bool loop_;
};

/// Envelope state advanced one sample at a time.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& e, long length)
        : length_(length), attack_(std::max(1L, std::lround(e.attack * kRate))),
          release_(std::max(1L, std::lround(e.release * kRate))), invAttack_(1.0f / static_cast<float>(attack_)),
          invRelease_(1.0f / static_cast<float>(release_)),
          decayMul_(e.decay > 0.0 ? static_cast<float>(std::exp(-1.0 / (e.decay * kRate))) : 1.0f) {}

    float next(long k) {
        float v = level_;
        if (k < attack_) v *= static_cast<float>(k) * invAttack_;
        else level_ *= decayMul_;
        const long left = length_ - k;
        if (left < release_) v *= static_cast<float>(left) * invRelease_;
        return v;
    }

private:
    long length_, attack_, release_;
    float invAttack_, invRelease_;
    float decayMul_;
    float level_ = 1.0f;
};

long samplesOf(double seconds) { return std::lround(seconds * kRate); }

/// Three tones of one timbre under one envelope (a chord costs one pass).
void chord(Buffer& b, double start, double dur, const std::array<double, 3>& freqs, float amp, const Wave& wave,
           const Envelope& env) {
    const long len = samplesOf(dur);
    EnvelopeRun e(env, len);
    const std::uint32_t i0 = phaseStep(freqs[0]), i1 = phaseStep(freqs[1]), i2 = phaseStep(freqs[2]);
    std::uint32_t p0 = 0, p1 = 0, p2 = 0;
    b.render(samplesOf(start), len, [&](long k) {
        float sum = wave.at(p0) + wave.at(p1) + wave.at(p2);
        p0 += i0;
        p1 += i1;
        p2 += i2;
        return amp * e.next(k) * sum;
    });
}

void note(Buffer& b, double start, double dur, double freq, float amp, const Wave& wave, const Envelope& env) {
    const long len = samplesOf(dur);
    EnvelopeRun e(env, len);
    const std::uint32_t inc = phaseStep(freq);
    std::uint32_t phase = 0;
    b.render(samplesOf(start), len, [&](long k) {
        float v = amp * e.next(k) * wave.at(phase);
        phase += inc;
        return v;
    });
}

/// A note whose pitch wavers by `depth` (a fraction of its frequency) `rateHz` times a second.
void vibratoNote(Buffer& b, double start, double dur, double freq, float amp, const Wave& wave, const Envelope& env,
                 double rateHz, double depth) {
    const long len = samplesOf(dur);
    EnvelopeRun e(env, len);
    const double inc = static_cast<double>(phaseStep(freq));
    const std::uint32_t lfoInc = phaseStep(rateHz);
    std::uint32_t phase = 0, lfo = 0;
    b.render(samplesOf(start), len, [&](long k) {
        float v = amp * e.next(k) * wave.at(phase);
        phase += static_cast<std::uint32_t>(inc * (1.0 + depth * sine().at(lfo)));
        lfo += lfoInc;
        return v;
    });
}

/// A sine whose frequency glides exponentially from f0 to f1 (kicks and thumps).
void sweep(Buffer& b, double start, double dur, double f0, double f1, float amp, const Envelope& env) {
    const long len = samplesOf(dur);
    EnvelopeRun e(env, len);
    double inc = f0 / kRate * 4294967296.0;
    const double mul = std::pow(f1 / f0, 1.0 / static_cast<double>(std::max(1L, len)));
    std::uint32_t phase = 0;
    b.render(samplesOf(start), len, [&](long k) {
        float v = amp * e.next(k) * sine().at(phase);
        phase += static_cast<std::uint32_t>(inc);
        inc *= mul;
        return v;
    });
}

class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) * (2.0f / 4294967295.0f) - 1.0f;
    }

private:
    std::uint32_t s_;
};

float onePole(double cutoffHz) {
    return cutoffHz <= 0.0 ? 1.0f : static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
}

/// Band-limited noise: a low-pass at `lowpassHz` minus a low-pass at `highpassHz`.
void noise(Buffer& b, double start, double dur, float amp, const Envelope& env, double lowpassHz, double highpassHz,
           std::uint32_t seed) {
    const long len = samplesOf(dur);
    EnvelopeRun e(env, len);
    Noise n(seed);
    const float lp = onePole(lowpassHz), hp = highpassHz > 0.0 ? onePole(highpassHz) : 0.0f;
    float y = 0.0f, z = 0.0f;
    b.render(samplesOf(start), len, [&](long k) {
        float x = n.next();
        y += lp * (x - y);
        z += hp * (y - z);
        return amp * e.next(k) * (y - z);
    });
}

/// Noise through a low-pass whose cutoff rises from `f0` to `fPeak` and falls back along
/// half a sine over the note: the air of a whoosh. The cutoff is recomputed every 16 samples.
void whoosh(Buffer& b, double start, double dur, float amp, const Envelope& env, double f0, double fPeak,
            double highpassHz, std::uint32_t seed) {
    const long len = samplesOf(dur);
    EnvelopeRun e(env, len);
    Noise n(seed);
    const float hp = onePole(highpassHz);
    const std::uint32_t arcInc = phaseStep(0.5 / dur);
    std::uint32_t arc = 0;
    float lp = onePole(f0), y1 = 0.0f, y2 = 0.0f, z = 0.0f;
    b.render(samplesOf(start), len, [&](long k) {
        if ((k & 15) == 0) lp = onePole(f0 + (fPeak - f0) * static_cast<double>(sine().at(arc)));
        arc += arcInc;
        y1 += lp * (n.next() - y1);
        y2 += lp * (y1 - y2);
        z += hp * (y2 - z);
        return amp * e.next(k) * (y2 - z);
    });
}

// ---- timbres ----------------------------------------------------------------------------

const Wave& padWave() {
    static const Wave w = harmonics({{1, 1.0f}, {2, 0.22f}, {3, 0.06f}});
    return w;
}
const Wave& bassWave() {
    static const Wave w = harmonics({{1, 1.0f}, {2, 0.4f}, {3, 0.12f}});
    return w;
}
const Wave& bellWave() {
    static const Wave w = harmonics({{1, 1.0f}, {2, 0.3f}, {3, 0.1f}, {4, 0.05f}});
    return w;
}
const Wave& buzzWave() {
    static const Wave w = harmonics({{1, 1.0f}, {2, 0.5f}, {3, 0.28f}, {4, 0.14f}, {5, 0.07f}});
    return w;
}
const Wave& leadWave() {
    static const Wave w = harmonics({{1, 1.0f}, {3, 0.22f}, {5, 0.08f}});
    return w;
}
const Wave& brassWave() {
    static const Wave w = harmonics({{1, 1.0f}, {2, 0.45f}, {3, 0.25f}, {4, 0.12f}, {5, 0.06f}});
    return w;
}

} // namespace

// ---- music ------------------------------------------------------------------------------

std::shared_ptr<AudioClip> ClipSynth::menuMusic() {
    // 100 beats a minute, four bars of C, Am, F, G: a soft pad, a plucked bass on one and
    // three, and a bell arpeggio in eighths.
    constexpr double beat = 0.6;
    Buffer b(16 * beat, true);
    struct Chord {
        int bass;
        int tones[3];
    };
    const Chord chords[4] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};
    const int arp[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        const double t0 = bar * 4 * beat;
        chord(b, t0, 4 * beat + 0.5, {{midiHz(c.tones[0]), midiHz(c.tones[1]), midiHz(c.tones[2])}}, 0.07f, padWave(),
              {0.35, 0.0, 0.7});
        note(b, t0, 1.1, midiHz(c.bass), 0.24f, bassWave(), {0.01, 0.45, 0.2});
        note(b, t0 + 2 * beat, 1.1, midiHz(c.bass), 0.2f, bassWave(), {0.01, 0.45, 0.2});
        for (int k = 0; k < 8; ++k) {
            int tone = arp[k] == 3 ? c.tones[0] + 24 : c.tones[arp[k]] + 12;
            note(b, t0 + k * beat / 2, 0.55, midiHz(tone), k % 2 == 0 ? 0.09f : 0.07f, bellWave(), {0.004, 0.22, 0.1});
        }
    }
    return b.finish("menu_music", 0.7f);
}

std::shared_ptr<AudioClip> ClipSynth::levelMusic() {
    // 120 beats a minute, four bars of Am, F, C, G: kick on every beat, hats on the
    // off-beats, a clap on two and four, a bouncing bass in eighths and a short lead.
    constexpr double beat = 0.5;
    Buffer b(16 * beat, true);
    const int roots[4] = {45, 41, 48, 43};
    const int bassPattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * beat;
        for (int k = 0; k < 8; ++k)
            note(b, t0 + k * beat / 2, 0.24, midiHz(roots[bar] + bassPattern[k]), 0.2f, buzzWave(),
                 {0.004, 0.12, 0.03});
        for (int q = 0; q < 4; ++q) {
            const double tb = t0 + q * beat;
            sweep(b, tb, 0.2, 150.0, 45.0, 0.5f, {0.002, 0.09, 0.03});
            noise(b, tb + beat / 2, 0.05, 0.14f, {0.001, 0.012, 0.01}, 0.0, 5000.0,
                  static_cast<std::uint32_t>(1000 + bar * 8 + q));
            if (q % 2 == 1) {
                noise(b, tb, 0.16, 0.2f, {0.001, 0.05, 0.04}, 4500.0, 700.0,
                      static_cast<std::uint32_t>(77 + bar * 4 + q));
                note(b, tb, 0.08, 190.0, 0.08f, sine(), {0.001, 0.025, 0.02});
            }
        }
    }
    struct Step {
        double beat;
        int note;
        double length;
    };
    const Step lead[] = {{0, 76, 1},    {1, 79, 0.5},    {1.5, 81, 1},   {3, 79, 0.5},    {3.5, 76, 0.5}, {4, 77, 1},
                         {5, 76, 0.5},  {5.5, 72, 1.5},  {7.5, 74, 0.5}, {8, 76, 1},      {9, 79, 0.5},   {9.5, 84, 1},
                         {11, 81, 0.5}, {11.5, 79, 0.5}, {12, 79, 1.5},  {13.5, 77, 0.5}, {14, 74, 1},    {15, 71, 1}};
    for (const Step& s : lead)
        note(b, s.beat * beat, s.length * beat, midiHz(s.note), 0.1f, leadWave(), {0.01, 0.3, 0.06});
    return b.finish("level_music", 0.7f);
}

// ---- effects ----------------------------------------------------------------------------

std::shared_ptr<AudioClip> ClipSynth::buttonClick() {
    Buffer b(0.05, false);
    noise(b, 0.0, 0.006, 0.35f, {0.0005, 0.002, 0.002}, 0.0, 2000.0, 11);
    note(b, 0.0, 0.05, 1650.0, 0.7f, harmonics({{1, 1.0f}, {2, 0.3f}}), {0.001, 0.008, 0.01});
    return b.finish("button_click", 0.85f);
}

std::shared_ptr<AudioClip> ClipSynth::showroomClick() {
    Buffer b(0.13, false);
    note(b, 0.0, 0.09, 620.0, 0.6f, sine(), {0.001, 0.018, 0.02});
    note(b, 0.0, 0.06, 930.0, 0.3f, sine(), {0.001, 0.012, 0.02});
    note(b, 0.0, 0.04, 1800.0, 0.12f, sine(), {0.001, 0.006, 0.01});
    note(b, 0.03, 0.04, 1900.0, 0.3f, sine(), {0.001, 0.006, 0.01});
    noise(b, 0.0, 0.13, 0.1f, {0.04, 0.0, 0.08}, 3000.0, 600.0, 23);
    return b.finish("showroom_click", 0.8f);
}

std::shared_ptr<AudioClip> ClipSynth::levelWon() {
    Buffer b(1.7, false);
    const int arp[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        note(b, i * 0.11, last ? 1.35 : 0.6, midiHz(arp[i]), 0.3f, bellWave(), {0.004, last ? 0.6 : 0.3, 0.1});
    }
    chord(b, 0.33, 1.37, {{midiHz(60), midiHz(64), midiHz(67)}}, 0.12f, padWave(), {0.05, 0.5, 0.3});
    note(b, 0.45, 0.25, midiHz(96), 0.06f, sine(), {0.002, 0.08, 0.05});
    note(b, 0.55, 0.25, midiHz(91), 0.05f, sine(), {0.002, 0.08, 0.05});
    return b.finish("level_won", 0.85f);
}

std::shared_ptr<AudioClip> ClipSynth::levelLost() {
    Buffer b(1.75, false);
    const int phrase[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        double start = i * 0.34, dur = last ? 0.72 : 0.32;
        Envelope env = last ? Envelope{0.03, 0.8, 0.3} : Envelope{0.03, 0.0, 0.08};
        if (last) vibratoNote(b, start, dur, midiHz(phrase[i]), 0.3f, brassWave(), env, 5.5, 0.012);
        else note(b, start, dur, midiHz(phrase[i]), 0.3f, brassWave(), env);
        note(b, start, dur, midiHz(phrase[i] - 12), 0.12f, padWave(), env);
    }
    return b.finish("level_lost", 0.8f);
}

std::shared_ptr<AudioClip> ClipSynth::pageLevels() {
    // Air sweeping up and away, and a light two-note chime (E6, B6) as the page settles.
    Buffer b(0.8, false);
    whoosh(b, 0.0, 0.42, 0.9f, {0.2, 0.0, 0.2}, 350.0, 4200.0, 250.0, 53);
    const Wave& bell = bellWave();
    note(b, 0.2, 0.5, midiHz(88), 0.22f, bell, {0.003, 0.16, 0.12});
    note(b, 0.29, 0.5, midiHz(95), 0.16f, bell, {0.003, 0.16, 0.12});
    return b.finish("page_levels", 0.7f);
}

std::shared_ptr<AudioClip> ClipSynth::pageCars() {
    // A soft chime: A5 then E6 with a rounded attack over a quiet octave below.
    Buffer b(1.0, false);
    const Wave& soft = padWave();
    note(b, 0.0, 0.9, midiHz(81), 0.3f, soft, {0.012, 0.3, 0.25});
    note(b, 0.1, 0.9, midiHz(88), 0.24f, soft, {0.012, 0.3, 0.25});
    note(b, 0.0, 0.9, midiHz(69), 0.1f, sine(), {0.02, 0.35, 0.25});
    return b.finish("page_cars", 0.6f);
}

std::shared_ptr<AudioClip> ClipSynth::crash() {
    Buffer b(0.7, false);
    sweep(b, 0.0, 0.35, 110.0, 38.0, 0.9f, {0.002, 0.12, 0.05});
    noise(b, 0.0, 0.6, 0.7f, {0.002, 0.12, 0.08}, 2500.0, 0.0, 31);
    noise(b, 0.04, 0.2, 0.35f, {0.002, 0.06, 0.05}, 6000.0, 1500.0, 37);
    // Inharmonic partials of a struck panel.
    const std::pair<double, float> metal[] = {{300.0, 0.2f}, {828.0, 0.12f}, {1620.0, 0.08f}, {2679.0, 0.05f}};
    for (auto [f, a] : metal) note(b, 0.01, 0.5, f, a, sine(), {0.001, 0.15, 0.1});
    const std::pair<double, double> tinkle[] = {{0.12, 2900.0}, {0.19, 3400.0}, {0.27, 2600.0}};
    for (auto [t, f] : tinkle) note(b, t, 0.1, f, 0.06f, sine(), {0.001, 0.03, 0.03});
    return b.finish("crash", 0.9f);
}

std::shared_ptr<AudioClip> ClipSynth::engineHum() {
    // One second of an idling engine: harmonics of 48 Hz with a 16 Hz firing pulse, over
    // a low rumble. Every frequency is a whole number of cycles per second, so the loop
    // joins without a click; the rumble's filter is warmed on the loop's own tail.
    Buffer b(1.0, true);
    const Wave body =
        harmonics({{1, 1.0f}, {2, 0.7f}, {3, 0.45f}, {4, 0.3f}, {5, 0.2f}, {6, 0.12f}, {7, 0.08f}, {8, 0.05f}});
    const std::uint32_t inc = phaseStep(48.0), pulseInc = phaseStep(16.0);
    std::uint32_t phase = 0, pulse = 0;
    const long n = static_cast<long>(b.size());
    b.render(0, n, [&](long) {
        float v = body.at(phase) * (0.8f + 0.2f * sine().at(pulse));
        phase += inc;
        pulse += pulseInc;
        return 0.6f * v;
    });
    std::vector<float> raw(b.size());
    Noise rng(41);
    for (float& x : raw) x = rng.next();
    const float lp = onePole(260.0);
    float y = 0.0f;
    const std::size_t warm = std::min<std::size_t>(raw.size(), 4000);
    for (std::size_t i = raw.size() - warm; i < raw.size(); ++i) y += lp * (raw[i] - y);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        y += lp * (raw[i] - y);
        b[i] += 0.5f * y;
    }
    return b.finish("engine_hum", 0.7f);
}

std::vector<std::shared_ptr<AudioClip>> ClipSynth::standardClips() {
    return {menuMusic(),     levelMusic(), buttonClick(), levelWon(), levelLost(),
            showroomClick(), pageLevels(), pageCars(),    crash(),    engineHum()};
}

} // namespace eng
