// A held clock (a suspended game): everything on game time stands still while real time,
// input and every-frame hooks go on, and all of it carries on from where it stood.
#include "engine/audio/AudioModule.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Sequence.hpp"
#include "engine/tween/Tween.hpp"

#include <gtest/gtest.h>

namespace {

struct Clocks : eng::Component {
    int steps = 0, frames = 0, calls = 0, resumed = 0;
    float tweened = 0.0f;
    // Counts down from 90 in game seconds, so it shows directly how much game time the component
    // has seen.
    float countdown = 90.0f; // as a level's, counted down by the frame's game time
    void fixedUpdate() override { ++steps; }
    void update() override {
        ++frames;
        countdown -= engine().time().deltaTime;
    }
    void Fire() { ++calls; }
    eng::Sequence Later() {
        co_await eng::wait(0.5f);
        ++resumed;
    }
};

TEST(ClockHold, HoldsEveryGameClockAndLetsRealTimeAndFramesRun) {
    eng::Engine e;
    eng::installTween(e, eng::EngineSetup{});
    auto& c = e.resetScene().createObject("Level").addComponent<Clocks>();
    // One frame runs before anything is scheduled, so the 0.5 s call, the 0.5 s sequence and the 1
    // s tween begin on a running engine.
    e.frame(1.0 / 60);
    c.invoke(&Clocks::Fire, 0.5f);
    c.startSequence(c.Later());
    eng::tween::value(c.gameObject(), 0.0f, 1.0f, 1.0f).onUpdate([&c](float v) { c.tweened = v; });
    // This 0.1 s frame leaves all three part-way: the tween has moved, while the call and the
    // sequence still have time to go. A hold that leaked time would therefore show.
    e.frame(0.1);
    const int steps = c.steps, frames = c.frames;
    const float countdown = c.countdown, tweened = c.tweened;
    const double gameTime = e.time().time, realTime = e.time().unscaledTime;
    ASSERT_GT(tweened, 0.0f);

    e.setClockHeld(true);
    for (int i = 0; i < 600; ++i) e.frame(1.0); // ten minutes away
    EXPECT_EQ(c.steps, steps) << "physics steps";
    EXPECT_EQ(c.calls, 0) << "delayed call";
    EXPECT_EQ(c.resumed, 0) << "sequence";
    EXPECT_FLOAT_EQ(c.tweened, tweened) << "tween";
    EXPECT_FLOAT_EQ(c.countdown, countdown) << "countdown";
    EXPECT_DOUBLE_EQ(e.time().time, gameTime);
    EXPECT_EQ(c.frames, frames + 600) << "every-frame hooks go on";
    EXPECT_NEAR(e.time().unscaledTime, realTime + 600.0, 1e-6);
    EXPECT_TRUE(e.audioSilenced());

    e.setClockHeld(false);
    // One more second brings the total to about 1.1 s, past both 0.5 s delays and the tween's 1 s
    // length. Each fires once, and the countdown loses exactly this second, with nothing made up
    // for the ten minutes held.
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_GT(c.steps, steps);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.resumed, 1);
    EXPECT_FLOAT_EQ(c.tweened, 1.0f);
    EXPECT_NEAR(c.countdown, countdown - 1.0f, 1e-3f);
    EXPECT_FALSE(e.audioSilenced());
}

TEST(ClockHold, FocusLossOnlySilencesSound) {
    eng::Engine e;
    eng::EngineSetup headless;
    headless.headless = true;
    eng::installAudio(e, headless);
    auto& mixer = e.module<eng::AudioModule>()->mixer();
    auto& c = e.resetScene().createObject("Menu").addComponent<Clocks>();
    e.frame(1.0 / 60);
    ASSERT_GT(mixer.masterVolume(), 0.0f);
    e.setFocused(false);
    // Sixty frames plus the one before make 61/60 s, about 1.017 s. At 0.02 s a step that gives 50
    // whole fixed steps, with the rest left over.
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(mixer.masterVolume(), 0.0f);
    EXPECT_NEAR(c.countdown, 90.0f - 61.0f / 60.0f, 1e-3f) << "a menu's time goes on";
    EXPECT_EQ(c.steps, 50);
    e.setFocused(true);
    // The volume is read after a frame has run, both here and after the hold, so the mixer has had
    // a chance to follow the new state.
    e.frame(1.0 / 60);
    EXPECT_GT(mixer.masterVolume(), 0.0f);
    e.setClockHeld(true); // suspended: silent although focused
    e.frame(1.0 / 60);
    EXPECT_EQ(mixer.masterVolume(), 0.0f);
}

} // namespace
