/*
 * Renders tiny clips through the mixer and compares the output with values worked out by hand.
 * Each test builds its own mixer at 1000 Hz, sets up voices, plays them and then pulls frames with
 * render or moves on with advance. Volume changes made during playback ramp over five frames, so
 * several tests render five frames and throw them away before checking a steady level.
 */
#include "engine/audio/Mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using eng::AudioClip;
using eng::Mixer;

// At 1000 Hz the 5 ms volume ramp is exactly 5 frames.
constexpr int kRate = 1000;

std::shared_ptr<const AudioClip> clipOf(std::vector<float> samples, int rate = kRate) {
    auto c = std::make_shared<AudioClip>();
    c->name = "test";
    c->sampleRate = rate;
    c->samples = std::move(samples);
    return c;
}

std::vector<float> render(Mixer& m, int frames) {
    // Filled with 99 so that a sample mix fails to write shows up in the comparison.
    std::vector<float> out(static_cast<std::size_t>(frames * m.channels()), 99.0f);
    m.mix(out.data(), frames);
    return out;
}

void expectSamples(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    // Returns from this helper alone on a size mismatch, which keeps got[i] in range; the calling
    // test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " frame " << i;
}

TEST(Mixer, RendersAKnownClipWithVolumePitchAndLoop) {
    const auto ramp = clipOf({0.1f, 0.2f, 0.3f, 0.4f});
    struct Case {
        const char* name;
        float volume, pitch;
        bool loop;
        std::vector<float> out;
        bool playingAfter;
    };
    // Half speed reads positions 0, 0.5, 1 and so on. At 3.5 the one-shot blends 0.4 with silence
    // to 0.2, while the loop blends it with the first sample to (0.4 + 0.1) / 2 = 0.25. At 1.5x
    // the loop reads 0, 1.5, 3, 0.5, 2 and 3.5, giving 0.1, 0.25, 0.4, 0.15, 0.3 and 0.25.
    const Case cases[] = {
        {"as recorded, then silence", 1.0f, 1.0f, false, {0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f}, false},
        {"half volume", 0.5f, 1.0f, false, {0.05f, 0.1f, 0.15f, 0.2f, 0.0f, 0.0f}, false},
        {"double speed skips samples", 1.0f, 2.0f, false, {0.1f, 0.3f, 0.0f, 0.0f}, false},
        {"half speed interpolates, fading to the end",
         1.0f,
         0.5f,
         false,
         {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.2f, 0.0f},
         false},
        {"loop wraps", 1.0f, 1.0f, true, {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f}, true},
        {"loop at half speed interpolates across the seam",
         1.0f,
         0.5f,
         true,
         {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.25f, 0.1f},
         true},
        {"loop at 1.5x", 1.0f, 1.5f, true, {0.1f, 0.25f, 0.4f, 0.15f, 0.3f, 0.25f}, true},
    };
    for (const Case& c : cases) {
        Mixer m(kRate, 1);
        auto v = m.createVoice();
        m.setClip(v, ramp);
        m.setVolume(v, c.volume);
        m.setPitch(v, c.pitch);
        m.setLoop(v, c.loop);
        m.play(v);
        expectSamples(render(m, static_cast<int>(c.out.size())), c.out, c.name);
        EXPECT_EQ(m.isPlaying(v), c.playingAfter) << c.name;
    }
}

TEST(Mixer, ResamplesTheClipRateToTheOutputAndFillsEveryChannel) {
    Mixer m(kRate, 2);
    auto v = m.createVoice();
    m.setClip(v, clipOf({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 2 * kRate)); // twice the output rate
    m.play(v);
    // Each output frame steps two clip samples, so 0, 0.2 and 0.4 are read and each goes to both
    // channels; the fourth frame lies past the clip's six samples.
    expectSamples(render(m, 4), {0.0f, 0.0f, 0.2f, 0.2f, 0.4f, 0.4f, 0.0f, 0.0f}, "stereo at half the clip rate");
    EXPECT_FALSE(m.isPlaying(v));
}

TEST(Mixer, MasterVolumeAndMuteScaleTheOutputButPlaybackGoesOn) {
    Mixer m(kRate, 1);
    auto v = m.createVoice();
    m.setClip(v, clipOf({0.8f, 0.8f, 0.8f, 0.8f}));
    m.setLoop(v, true);
    m.setVolume(v, 0.5f);
    m.setMasterVolume(0.5f);
    m.play(v);
    // 0.8 x 0.5 x 0.5 = 0.2, with no ramp because both volumes were set before play.
    expectSamples(render(m, 2), {0.2f, 0.2f}, "listener at half");

    m.setMasterVolume(0.0f);
    render(m, 5); // ramps down
    expectSamples(render(m, 3), {0.0f, 0.0f, 0.0f}, "listener muted");
    EXPECT_TRUE(m.isPlaying(v));

    m.setMasterVolume(1.0f);
    m.setMute(v, true);
    render(m, 5);
    expectSamples(render(m, 2), {0.0f, 0.0f}, "source muted");
    EXPECT_TRUE(m.isPlaying(v));
    // 17 frames round a loop of 4 leave it on sample 1, which is 0.001 s.
    EXPECT_NEAR(m.position(v), 0.001 * ((2 + 5 + 3 + 5 + 2) % 4), 1e-9) << "position moved on while silent";
}

TEST(Mixer, EachBusScalesOnlyItsOwnVoices) {
    Mixer m(kRate, 1);
    auto music = m.createVoice();
    auto effect = m.createVoice();
    m.setClip(music, clipOf({0.4f, 0.4f, 0.4f, 0.4f}));
    m.setClip(effect, clipOf({0.2f, 0.2f, 0.2f, 0.2f}));
    m.setLoop(music, true);
    m.setLoop(effect, true);
    m.setBus(music, eng::AudioBus::Music);
    EXPECT_FLOAT_EQ(m.busVolume(eng::AudioBus::Music), 1.0f);
    m.play(music);
    m.play(effect);
    expectSamples(render(m, 2), {0.6f, 0.6f}, "both buses full");

    m.setBusVolume(eng::AudioBus::Music, 0.25f);
    render(m, 5); // ramps
    expectSamples(render(m, 2), {0.3f, 0.3f}, "music at a quarter");
    m.setBusVolume(eng::AudioBus::Effects, 0.0f);
    m.setMasterVolume(0.5f);
    render(m, 5);
    // Music gives 0.4 x 0.25 x 0.5 = 0.05 and the effect adds 0.
    expectSamples(render(m, 2), {0.05f, 0.05f}, "effects silent, listener at half");
    EXPECT_TRUE(m.isPlaying(effect));

    m.setBusVolume(eng::AudioBus::Music, std::numeric_limits<float>::quiet_NaN());
    // A NaN bus volume turns into silence and does not keep the previous 0.25.
    EXPECT_FLOAT_EQ(m.busVolume(eng::AudioBus::Music), 0.0f);
    m.setBusVolume(eng::AudioBus::Music, 3.0f);
    EXPECT_FLOAT_EQ(m.busVolume(eng::AudioBus::Music), 1.0f);
    // A released voice comes back on the effects bus.
    m.releaseVoice(music);
    // The freed handle is handed out again, so settings left over from the music voice would show
    // up here.
    EXPECT_EQ(m.createVoice(), music);
    m.setClip(music, clipOf({0.4f, 0.4f, 0.4f, 0.4f}));
    m.setLoop(music, true);
    m.play(music);
    expectSamples(render(m, 1), {0.0f}, "the new voice is an effect: silent like the other");
}

TEST(Mixer, VolumeChangesAndStopsRampInsteadOfClicking) {
    Mixer m(kRate, 1);
    auto v = m.createVoice();
    m.setClip(v, clipOf(std::vector<float>(64, 0.5f)));
    m.setLoop(v, true);
    m.play(v);
    expectSamples(render(m, 1), {0.5f}, "a fresh start is at full volume at once");

    m.setVolume(v, 0.0f);
    // The clip is level at 0.5, so any change comes from the ramp: 0.1 a frame for five frames.
    expectSamples(render(m, 6), {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f}, "volume ramps over 5 ms");

    m.setVolume(v, 1.0f);
    // Back up to full level, so that the fade after stop starts from 0.5.
    render(m, 5);
    m.stop(v);
    EXPECT_FALSE(m.isPlaying(v)) << "a stopped source reports stopped at once";
    EXPECT_EQ(m.position(v), 0.0);
    expectSamples(render(m, 6), {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f}, "the stopped sound fades out");

    // A restart plays from the start while the old playback fades out underneath.
    m.play(v);
    render(m, 3);
    m.play(v);
    // The new playback gives 0.5 from the first frame and the old one adds 0.4, 0.3, 0.2, 0.1 and
    // then 0.
    expectSamples(render(m, 6), {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.5f}, "restart over the fading tail");
}

TEST(Mixer, SumsVoicesAndClampsTheResult) {
    Mixer m(kRate, 1);
    for (float s : {0.7f, 0.6f, -0.2f}) {
        auto v = m.createVoice();
        m.setClip(v, clipOf({s, s}));
        m.play(v);
    }
    EXPECT_EQ(m.playingCount(), 3);
    // The limit applies to the finished sum of 1.1. Clamping after each voice would give 1.3 cut
    // to 1, less 0.2, which is 0.8.
    expectSamples(render(m, 3), {1.0f, 1.0f, 0.0f}, "0.7 + 0.6 - 0.2 clamps to 1");
    EXPECT_EQ(m.playingCount(), 0);
}

TEST(Mixer, AdvanceMovesPlaybackOnWithoutOutput) {
    Mixer m(kRate, 1);
    auto oneShot = m.createVoice(), loop = m.createVoice(), fast = m.createVoice();
    const auto clip = clipOf(std::vector<float>(100, 0.1f)); // 0.1 s
    for (auto v : {oneShot, loop, fast}) m.setClip(v, clip);
    m.setLoop(loop, true);
    m.setPitch(fast, 2.0f);
    for (auto v : {oneShot, loop, fast}) m.play(v);

    m.advance(0.04);
    EXPECT_NEAR(m.position(oneShot), 0.04, 1e-9);
    EXPECT_NEAR(m.position(fast), 0.08, 1e-9);
    m.advance(0.03);
    EXPECT_TRUE(m.isPlaying(oneShot));
    EXPECT_FALSE(m.isPlaying(fast)) << "double speed ends in half the time";
    // The total is now 0.12 s: the one-shot has passed its end, and the loop wraps to 0.12 - 0.1 =
    // 0.02.
    m.advance(0.05);
    EXPECT_FALSE(m.isPlaying(oneShot));
    EXPECT_EQ(m.position(oneShot), 0.0);
    EXPECT_TRUE(m.isPlaying(loop));
    EXPECT_NEAR(m.position(loop), 0.02, 1e-9) << "a loop wraps";
}

TEST(Mixer, BadInputIsHarmless) {
    Mixer m(kRate, 1);
    auto v = m.createVoice();
    m.play(v); // no clip yet
    EXPECT_FALSE(m.isPlaying(v));
    m.setClip(v, clipOf({}));
    m.play(v);
    EXPECT_FALSE(m.isPlaying(v)) << "an empty clip plays nothing";

    m.setClip(v, clipOf({0.5f, 0.5f, 0.5f, 0.5f}));
    m.setLoop(v, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    m.setPitch(v, nan);
    m.setVolume(v, 7.0f);
    m.play(v);
    m.setPosition(v, std::numeric_limits<double>::infinity());
    // The clip is level and looping, so this check holds wherever the infinite position ended up.
    expectSamples(render(m, 2), {0.5f, 0.5f}, "NaN pitch plays as recorded, volume capped at 1");
    m.setPitch(v, -3.0f);
    const double at = m.position(v);
    render(m, 3);
    EXPECT_EQ(m.position(v), at) << "a negative pitch holds still instead of reading before the clip";

    m.setClip(v, clipOf({0.5f}));
    EXPECT_FALSE(m.isPlaying(v)) << "changing the clip stops the voice";

    // Unknown and released voices are ignored.
    m.releaseVoice(v);
    // v was just released, and -1 and 12345 stand for handles this mixer has not given out.
    for (auto bad : {v, -1, 12345}) {
        m.play(bad);
        m.setVolume(bad, 1.0f);
        EXPECT_FALSE(m.isPlaying(bad));
    }
    auto reused = m.createVoice();
    EXPECT_FALSE(m.isPlaying(reused)) << "a reused voice starts clean";
    render(m, 4);
    // Passes when it returns at all: a null buffer must not be written to.
    m.mix(nullptr, 16);
}

} // namespace
