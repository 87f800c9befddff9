/*
 * Drives AudioSource components through a headless engine, where each 1/60 s frame moves the sound
 * on and no device thread interferes. The tests change component fields or the scene, run frames,
 * then look at the source's state or mix a block by hand and read its level. The clip library,
 * type registry and listener volume are shared by the whole process, so the fixture sets them up
 * before each test and puts the volume back afterwards.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioModule.hpp"
#include "engine/audio/ClipLibrary.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A headless engine with audio; "test_half" is a 0.5 s clip of constant level.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        auto clip = std::make_shared<eng::AudioClip>();
        clip->name = "test_half";
        clip->sampleRate = 48000;
        clip->samples.assign(24000, 0.5f);
        eng::ClipLibrary::global().add(clip);
        eng::AudioListener::setVolume(1.0f);
        eng::installAudio(engine, eng::EngineSetup{});
        engine.resetScene();
    }
    void TearDown() override { eng::AudioListener::setVolume(1.0f); }

    // Adds a new object on each call; the clip is set by name and nothing plays until the test
    // calls play.
    eng::AudioSource& source(const char* clip, bool loop = false) {
        auto& obj = engine.scene().createObject("Speaker");
        auto& s = obj.addComponent<eng::AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    eng::Mixer& mixer() { return engine.module<eng::AudioModule>()->mixer(); }

    eng::Engine engine;
};

TEST_F(AudioSourceTest, HeadlessPlaybackFollowsTheFrameClock) {
    auto* audio = engine.module<eng::AudioModule>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->hasDevice()) << "headless opens no device";

    auto& s = source("test_half");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.clipLength(), 0.5f);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    // 12 frames of 1/60 s make 0.2 s; the next 17 reach 29/60, about 0.483 s, and one more reaches
    // the clip's 0.5 s.
    frames(12);
    EXPECT_NEAR(s.time(), 0.2f, 1e-4f);
    frames(17);
    EXPECT_TRUE(s.isPlaying()) << "29 frames are short of half a second";
    frames(1);
    EXPECT_FALSE(s.isPlaying()) << "a one-shot ends after its length";

    s.play();
    // Moves a third of a second in, so the time of 0 below can only come from the restart.
    frames(20);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f) << "play restarts a playing source";

    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    // Slow motion slows the game, not the sound.
    engine.time().timeScale = 0.2f;
    s.play();
    // 30 unscaled frames last 0.5 s and end the clip; scaled by 0.2 they would cover just 0.1 s
    // and it would still play.
    frames(30);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysOnAndFieldChangesReachTheMixer) {
    auto& s = source("test_half", true);
    s.play();
    frames(45);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 1e-3f) << "0.75 s into a 0.5 s loop";

    s.pitch = 2.0f;
    s.volume = 0.5f;
    frames(15);
    EXPECT_NEAR(s.time(), 0.25f, 1e-3f) << "another 0.25 s at double speed goes once round the loop";
    // Room for 960 stereo frames. Only the last sample is checked, since a volume change ramps in
    // and the start of a block may still hold the old level.
    std::vector<float> out(2 * 960);
    mixer().mix(out.data(), 960);
    EXPECT_NEAR(out.back(), 0.25f, 1e-5f) << "volume 0.5 of a 0.5 level";

    // The game's sound switch: listener volume 0 silences everything, 1 brings it back.
    eng::AudioListener::setVolume(0.0f);
    // A frame passes before mixing so that the new listener volume can reach the mixer.
    frames(1);
    mixer().mix(out.data(), 960);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_TRUE(s.isPlaying()) << "muting does not stop the music";
    eng::AudioListener::setVolume(1.0f);
    frames(1);
    mixer().mix(out.data(), 960);
    EXPECT_NEAR(out.back(), 0.25f, 1e-5f);

    // Volume is still 0.5 and the listener is back at 1, so the silence comes from this flag
    // alone.
    s.mute = true;
    frames(1);
    mixer().mix(out.data(), 960);
    EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(AudioSourceTest, SceneFilesSetTheClipAndActivationDrivesPlayOnAwake) {
    ASSERT_TRUE(engine.loadSceneFromJson(R"({"objects":[
      {"name":"Click","components":[{"type":"AudioSource","clip":"button_click","volume":0.8}]},
      {"name":"Music","components":[{"type":"AudioSource","clip":"menu_music","loop":true,"playOnAwake":true}]}]})"));
    auto* click = engine.find("Click")->getComponent<eng::AudioSource>();
    auto* music = engine.find("Music")->getComponent<eng::AudioSource>();
    EXPECT_EQ(click->clip, "button_click");
    EXPECT_FLOAT_EQ(click->volume, 0.8f);
    EXPECT_FALSE(click->isPlaying()) << "sources wait to be played unless playOnAwake";
    EXPECT_TRUE(music->isPlaying());

    // Moves the music off 0, so that a time of 0 after reactivation proves a restart.
    frames(10);
    auto* musicObj = engine.find("Music");
    musicObj->setActive(false);
    EXPECT_FALSE(music->isPlaying()) << "deactivating stops";
    musicObj->setActive(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->time(), 0.0f) << "re-enabling plays from the start";

    // Scene-wired calls reach play and stop by name.
    EXPECT_TRUE(eng::callMethod(*click, "play"));
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(eng::callMethod(*click, "stop"));
    EXPECT_FALSE(click->isPlaying());

    // Destroying the objects frees their voices.
    engine.destroy(*engine.find("Click"));
    engine.destroy(*musicObj);
    // Gives removal that waits for the frame a chance to finish before the voices are counted.
    frames(1);
    EXPECT_EQ(mixer().playingCount(), 0);
}

TEST_F(AudioSourceTest, PlayingWhatCannotPlayIsLoggedAndHarmless) {
    // Marks the log's end so that the checks below see only this test's lines.
    const auto from = eng::Log::lineCount();
    auto& unknown = source("no_such_clip");
    unknown.play();
    EXPECT_FALSE(unknown.isPlaying());
    EXPECT_TRUE(eng::Log::contains("unknown clip \"no_such_clip\"", from));

    auto& none = source("");
    none.play();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_TRUE(eng::Log::contains("no clip to play", from));

    auto& disabled = source("test_half");
    disabled.setEnabled(false);
    disabled.play();
    EXPECT_FALSE(disabled.isPlaying());
    EXPECT_TRUE(eng::Log::contains("cannot play while disabled", from));

    // An engine without the audio module: sources stay silent instead of failing.
    eng::Engine bare;
    // installAudio is not called for this engine; the clip itself is known, so what stops play is
    // the absent module.
    bare.resetScene();
    auto& s = bare.scene().createObject("Speaker").addComponent<eng::AudioSource>();
    s.clip = "test_half";
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(eng::Log::contains("no audio module", from));

    // 0.5 lies inside the range, so the check can tell an ignored NaN from one turned into 0 or 1.
    eng::AudioListener::setVolume(0.5f);
    eng::AudioListener::setVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(eng::AudioListener::volume(), 0.5f) << "NaN is ignored";
    eng::AudioListener::setVolume(3.0f);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
}

} // namespace
