/*
 * Checks easing curves as plain functions, then tweens that advance as an engine with the tween
 * module runs its frames. A tween is made by a free function and adjusted through the returned
 * handle before the next frame; the tests then read the transform, the values passed to callbacks
 * or the module's count. Expected values can be worked out by hand as start plus eased fraction
 * times distance, and most frame lengths are exact in binary so that no rounding piles up. Each
 * test gets its own engine and object, while the type registry is shared by the whole process.
 */
#include "engine/tween/Tween.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using eng::Ease;
using eng::LoopType;
namespace tween = eng::tween;

// ---- easing -------------------------------------------------------------------------------

TEST(TweenEase, EveryCurveIsExactAtTheEndsAndContinuousNearThem) {
    for (int i = 0; i < eng::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(eng::easeName(e));
        EXPECT_EQ(eng::ease(e, 0.0f), 0.0f);
        EXPECT_EQ(eng::ease(e, 1.0f), 1.0f);
        // Out of range and NaN clamp to the ends.
        EXPECT_EQ(eng::ease(e, -0.5f), 0.0f);
        EXPECT_EQ(eng::ease(e, 7.0f), 1.0f);
        // NaN compares false with everything, so a range check ends at 0 for it only if its
        // comparisons are arranged for that.
        EXPECT_EQ(eng::ease(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        // No jump at the clamped ends (a formula that is off at 0 or 1 shows here).
        EXPECT_NEAR(eng::ease(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(eng::ease(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(TweenEase, FamiliesAreMirrorsOfEachOther) {
    // In(t) = 1 - Out(1 - t), and InOut is point-symmetric about (0.5, 0.5).
    for (int f = 0; f < 10; ++f) {
        // The casts rely on the enum's order: after the value 0 come ten families of three, In,
        // Out and InOut. For f = 0 the values are 1, 2 and 3, for f = 1 they are 4, 5 and 6. A
        // curve added in between would shift them all.
        auto in = static_cast<Ease>(1 + 3 * f);
        auto out = static_cast<Ease>(2 + 3 * f);
        auto inOut = static_cast<Ease>(3 + 3 * f);
        SCOPED_TRACE(eng::easeName(in));
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            EXPECT_NEAR(eng::ease(in, t), 1.0f - eng::ease(out, 1.0f - t), 1e-4f) << t;
            EXPECT_NEAR(eng::ease(inOut, t), 1.0f - eng::ease(inOut, 1.0f - t), 1e-4f) << t;
        }
        EXPECT_NEAR(eng::ease(inOut, 0.5f), 0.5f, 1e-4f);
    }
}

TEST(TweenEase, KnownValues) {
    // Some of the sums: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, InExpo at 0.5 is 2 to the power
    // of -5 = 0.03125, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
    struct Case {
        Ease e;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},    {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::OutSine, 0.5f, 0.70711f},    {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InCirc, 0.6f, 0.2f},       {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(eng::ease(c.e, c.t), c.expected, 1e-4f) << eng::easeName(c.e);
    // The springy curves overshoot.
    float maxBack = 0, maxElastic = 0;
    // Only points inside the range are sampled, because at the ends the curves are exactly 0 and 1
    // and cannot overshoot.
    for (int k = 1; k < 100; ++k) {
        maxBack = std::max(maxBack, eng::ease(Ease::OutBack, static_cast<float>(k) / 100.0f));
        maxElastic = std::max(maxElastic, eng::ease(Ease::OutElastic, static_cast<float>(k) / 100.0f));
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_GT(maxElastic, 1.1f);
}

// ---- fixture ------------------------------------------------------------------------------

struct Probe : eng::Component {
    int done = 0;
    std::vector<float> shown;
    void Done() { ++done; }
    void Show(float v) { shown.push_back(v); }
    // The names given here are the ones that callbacks by name look up, so they must match the
    // strings used in the tests.
    static void reflect(eng::TypeBuilder<Probe>& t) { t.method<&Probe::Done>("Done").method<&Probe::Show>("Show"); }
};

class Tweening : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry outlives the fixture and this runs before every test, so the type is added
        // only the first time.
        if (!eng::TypeRegistry::global().find<Probe>()) eng::TypeRegistry::global().add<Probe>("TweenProbe");
        eng::installTween(engine, {});
        engine.resetScene();
        obj = &engine.createObject("Mover");
    }
    eng::TweenModule& tweens() { return *eng::TweenModule::of(engine); }
    /// Runs frames of `dt` seconds for `seconds` in all.
    void run(double seconds, double dt = 0.0625) { // steps exact in binary
        // Rounds to whole frames, so a span that is no multiple of dt changes a little: run(0.2)
        // with the default step is 3 frames, or 0.1875 s.
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
    eng::Transform& tf() { return obj->transform(); }

    eng::Engine engine;
    eng::GameObject* obj = nullptr;
};

// ---- timing -------------------------------------------------------------------------------

TEST_F(Tweening, EndingCountLeavesEndlessLoopsOut) {
    // What a screen in motion means to the monkey player: a delayed or running tween that
    // will end; an endless glow does not keep a screen "moving".
    tween::scaleX(tf(), 2.0f, 0.5f).setLoops(-1, LoopType::PingPong);
    EXPECT_EQ(tweens().endingCount(), 0u);
    tween::moveLocalX(tf(), 1.0f, 0.5f).setDelay(0.5f);
    tween::moveLocalY(tf(), 1.0f, 0.25f).setLoops(3, LoopType::Restart);
    EXPECT_EQ(tweens().endingCount(), 2u);
    // The three loops take 0.75 s and are over by now, while the delayed move needs 0.5 + 0.5 = 1
    // s and still counts. At 1.375 s both are gone and only the endless one is left in count().
    run(0.875);
    EXPECT_EQ(tweens().endingCount(), 1u);
    run(0.5);
    EXPECT_EQ(tweens().endingCount(), 0u);
    EXPECT_EQ(tweens().count(), 1u);
}

TEST_F(Tweening, RunsItsDurationFromCreationAndLandsOnTheEnd) {
    tf().setPosition({1, 0, 3});
    int completed = 0;
    tween::moveY(tf(), 2.0f, 1.0f).onComplete([&] { ++completed; });
    EXPECT_TRUE(tween::isTweening(*obj));
    run(0.5, 0.25);
    EXPECT_NEAR(tf().position().y, 1.0f, 1e-5f);
    EXPECT_EQ(tf().position().x, 1.0f); // the other axes stay
    EXPECT_EQ(tf().position().z, 3.0f);
    run(0.25, 0.25);
    EXPECT_EQ(completed, 0);
    run(0.25, 0.25);
    // Compared exactly: the last frame has to set the end value itself, not a sum that is off by
    // rounding.
    EXPECT_EQ(tf().position().y, 2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween::isTweening(*obj));
    // Frames after the end show that completion is reported once and not again.
    run(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().count(), 0u);
}

struct Starter : eng::Component {
    float duration = 1.0f;
    bool made = false;
    // Makes its tween on the first update only, so the creation falls in the middle of a running
    // frame.
    void update() override {
        if (!made) tween::moveLocalX(transform(), 1.0f, duration);
        made = true;
    }
};

TEST_F(Tweening, ATweenMadeByAFrameHookGetsNoneOfThatFrame) {
    obj->addComponent<Starter>();
    run(0.25, 0.25); // start() then update(): the tween is made in this frame
    EXPECT_EQ(tf().localPosition().x, 0.0f);
    run(0.5, 0.25);
    // Two frames of 0.25 s have counted. If the frame that made the tween had counted as well, x
    // would be 0.75.
    EXPECT_NEAR(tf().localPosition().x, 0.5f, 1e-5f);
}

TEST_F(Tweening, DelayWaitsAndReadsTheStartWhenItEnds) {
    tf().setLocalScale({1, 1, 1});
    tween::scale(tf(), {3, 3, 3}, 1.0f).setDelay(0.5f);
    run(0.25, 0.25);
    tf().setLocalScale({2, 2, 2}); // changed while waiting: the tween starts from here
    run(0.25, 0.25);
    EXPECT_EQ(tf().localScale().x, 2.0f);
    run(0.5, 0.25);
    // Halfway from 2 to 3. Had the start been read at creation, it would be halfway from 1 to 3,
    // which is 2.
    EXPECT_NEAR(tf().localScale().x, 2.5f, 1e-5f);
    run(0.5, 0.25);
    EXPECT_EQ(tf().localScale(), glm::vec3(3, 3, 3));
}

TEST_F(Tweening, LoopTimingTable) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        std::vector<std::pair<double, float>> samples; ///< time since start, scale x
        bool endsAlive;
    };
    // From 1 to 2 over 0.5 s per loop.
    std::vector<Case> cases = {
        {"ping-pong endless",
         LoopType::PingPong,
         -1,
         {{0.25, 1.5f}, {0.5, 2.0f}, {0.75, 1.5f}, {1.0, 1.0f}, {1.25, 1.5f}, {5.125, 1.25f}},
         true},
        {"ping-pong there and back", LoopType::PingPong, 2, {{0.75, 1.5f}, {1.0, 1.0f}, {2.0, 1.0f}}, false},
        {"ping-pong three ways", LoopType::PingPong, 3, {{1.5, 2.0f}, {3.0, 2.0f}}, false},
        {"restart", LoopType::Restart, 3, {{0.25, 1.5f}, {0.75, 1.5f}, {1.5, 2.0f}, {2.0, 2.0f}}, false},
        {"incremental", LoopType::Incremental, 3, {{0.75, 2.5f}, {1.25, 3.5f}, {1.5, 4.0f}, {3.0, 4.0f}}, false},
        {"incremental endless", LoopType::Incremental, -1, {{2.25, 5.5f}}, true},
        {"once", LoopType::Once, 5, {{0.25, 1.5f}, {0.5, 2.0f}, {1.0, 2.0f}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.resetScene();
        obj = &engine.createObject("Pulse");
        tf().setLocalScale({1, 1, 1});
        int completed = 0;
        tween::scaleXY(tf(), {2, 2}, 0.5f).setLoops(c.loops, c.type).onComplete([&] { ++completed; });
        double now = 0;
        for (auto [at, expected] : c.samples) {
            // Sample times count from the start of the tween, so only the time since the previous
            // sample is run.
            run(at - now);
            now = at;
            EXPECT_NEAR(tf().localScale().x, expected, 1e-4f) << "at " << at;
            EXPECT_EQ(tf().localScale().z, 1.0f);
        }
        EXPECT_EQ(tween::isTweening(*obj), c.endsAlive);
        // An endless tween never completes; the others do so once, even when sampled long after
        // their end.
        EXPECT_EQ(completed, c.endsAlive ? 0 : 1);
    }
}

TEST_F(Tweening, LongFramesStepOverWholeLoops) {
    tf().setLocalScale({1, 1, 1});
    tween::scaleX(tf(), 2.0f, 0.5f).setLoops(-1, LoopType::PingPong);
    engine.frame(1.25); // two and a half legs at once
    EXPECT_NEAR(tf().localScale().x, 1.5f, 1e-4f);
    engine.frame(0.5); // 1.75 s: halfway back on the fourth leg
    EXPECT_NEAR(tf().localScale().x, 1.5f, 1e-4f);
}

TEST_F(Tweening, VeryShortLegsStayBetweenTheEnds) {
    // Millions of legs or more pass in one frame; what is left of the frame must still
    // land inside a leg, not throw the target far past its ends.
    for (float leg : {1e-30f, 1e-20f, 1e-7f}) {
        for (double dt : {0.0035, 0.0069, 1.0 / 60, 0.1}) {
            SCOPED_TRACE(testing::Message() << "leg " << leg << " frame " << dt);
            tf().setLocalPosition({0, 0, 0});
            auto t = tween::moveLocalX(tf(), 1.0f, leg).setLoops(-1, LoopType::PingPong);
            for (int f = 0; f < 3; ++f) {
                // A frame of 0.1 s holds 1e29 legs of 1e-30 s, far more than a 64-bit integer can
                // count, so neither the leg number nor the remainder may depend on such a
                // conversion.
                engine.frame(dt);
                float x = tf().localPosition().x;
                EXPECT_TRUE(x >= 0.0f && x <= 1.0f) << x;
            }
            EXPECT_TRUE(t.alive());
            // The endless tween would otherwise go on writing the same x during the next
            // combination.
            t.kill();
        }
    }
}

TEST_F(Tweening, PingPongMirrorsTheCurveOnTheWayBack) {
    tween::moveLocalX(tf(), 1.0f, 1.0f).setEase(Ease::InQuad).setLoops(-1, LoopType::PingPong);
    run(0.25, 0.25);
    EXPECT_NEAR(tf().localPosition().x, 0.0625f, 1e-5f);
    run(1.0, 0.25); // 0.25 s into the way back: the same point as 0.25 s before the end
    // At 1.25 s the way back stands where the way out stood at 0.75 s: 0.75 * 0.75 = 0.5625.
    // Easing the way back afresh would give 1 - 0.0625 = 0.9375.
    EXPECT_NEAR(tf().localPosition().x, 0.5625f, 1e-5f);
}

TEST_F(Tweening, RelativeMoveIsFromWhereTheTargetIs) {
    tf().setLocalPosition({50, 7, 0});
    // setRelative turns 200 from a destination into a distance, so the move runs between 50 and
    // 250 and not between 50 and 200.
    tween::moveLocalX(tf(), 200.0f, 2.0f).setRelative().setLoops(-1, LoopType::PingPong);
    run(2.0);
    EXPECT_NEAR(tf().localPosition().x, 250.0f, 1e-3f);
    run(1.0);
    EXPECT_NEAR(tf().localPosition().x, 150.0f, 1e-3f);
    run(1.0);
    EXPECT_NEAR(tf().localPosition().x, 50.0f, 1e-3f);
    EXPECT_EQ(tf().localPosition().y, 7.0f);
}

TEST_F(Tweening, ScaledGameTimeAndUnscaledOption) {
    auto scaled = tween::value(*obj, 0.0f, 1.0f, 1.0f);
    auto real = tween::value(*obj, 0.0f, 1.0f, 1.0f).setUnscaledTime();
    engine.time().timeScale = 0.2f;
    // One real second is 0.2 s of game time, which finishes only the unscaled tween.
    run(1.0);
    EXPECT_TRUE(scaled.alive());
    EXPECT_FALSE(real.alive());
    engine.time().timeScale = 0.0f;
    run(10.0, 0.5);
    EXPECT_TRUE(scaled.alive());
    engine.time().timeScale = 1.0f;
    // Adds 0.875 s to the 0.2 s already played, which passes the 1 s duration. The ten seconds at
    // time scale 0 added nothing.
    run(0.875);
    EXPECT_FALSE(scaled.alive());
}

// ---- properties ---------------------------------------------------------------------------

TEST_F(Tweening, WorldAndLocalPositionUnderAParent) {
    auto& parent = engine.createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    tf().setParent(&parent.transform(), false);
    tween::move(tf(), {12, 4, 0}, 0.5f);
    run(0.5);
    EXPECT_NEAR(tf().position().x, 12.0f, 1e-4f);
    // World x = 12 under a parent at 10 is 2 in local terms; the parent has neither rotation nor
    // scale to account for.
    EXPECT_NEAR(tf().localPosition().x, 2.0f, 1e-4f);
    tween::moveLocal(tf(), {0, 0, 1}, 0.5f);
    run(0.5);
    EXPECT_NEAR(tf().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(tf().position().z, 1.0f, 1e-4f);
}

TEST_F(Tweening, AxisRotationSwingsTheShortWayThroughZero) {
    // Set to -10 (reads back as 350) and swing to +10: it passes 0, not 180.
    tf().setLocalEulerAngles({0, 0, -10});
    tween::rotateLocal(tf(), tween::Axis::Z, 10.0f, 1.0f).setLoops(-1, LoopType::PingPong);
    run(0.5, 0.25);
    float z = tf().localEulerAngles().z;
    // Rounding can leave the angle just under 360 instead of at 0, so the distance to zero is
    // taken from whichever side is nearer.
    EXPECT_NEAR(std::min(z, 360.0f - z), 0.0f, 1e-3f);
    run(0.5, 0.25);
    EXPECT_NEAR(tf().localEulerAngles().z, 10.0f, 1e-2f);
    run(1.0, 0.25);
    EXPECT_NEAR(tf().localEulerAngles().z, 350.0f, 1e-2f);
}

TEST_F(Tweening, RelativeRotationTurnsByAnyAmount) {
    tf().setLocalEulerAngles({0, 30, 0});
    tween::rotateLocal(tf(), tween::Axis::Y, 540.0f, 1.0f).setRelative();
    run(0.5, 0.25);
    EXPECT_NEAR(tf().localEulerAngles().y, 300.0f, 1e-2f); // 30 + 270
    run(0.5, 0.25);
    EXPECT_NEAR(tf().localEulerAngles().y, 210.0f, 1e-2f); // 30 + 540 - 360

    // Both ends given: a wide swing through 0 is taken as it stands, not the short way.
    tween::rotateLocal(tf(), tween::Axis::Y, -120.0f, 1.0f).setFrom(120.0f);
    run(0.25, 0.25);
    // The swing covers -240 degrees. A quarter of it gives 120 - 60 = 60, and three quarters give
    // 120 - 180 = -60, which reads back as 300. The short way would go up through 180 instead.
    EXPECT_NEAR(tf().localEulerAngles().y, 60.0f, 1e-2f);
    run(0.5, 0.25);
    EXPECT_NEAR(tf().localEulerAngles().y, 300.0f, 1e-2f);
}

struct Tinted : eng::Component {
    eng::Color color{1, 0, 0, 0};
    float level = 0.0f;
};

TEST_F(Tweening, GenericTweensThroughGetterAndSetter) {
    auto& t = obj->addComponent<Tinted>();
    tween::to<eng::Color>(
        t, [](Tinted& c) { return c.color; }, [](Tinted& c, const eng::Color& v) { c.color = v; },
        eng::Color{1, 0, 0, 0.75f}, 0.5f);
    std::vector<float> seen;
    // setFrom replaces the level of 0 that the getter would supply, so the values run from 2 to 4
    // in steps of 0.5 per frame.
    tween::to<float>(
        t, [](Tinted& c) { return c.level; }, [](Tinted& c, float v) { c.level = v; }, 4.0f, 1.0f)
        .setFrom(2.0f)
        .onUpdate([&](float v) { seen.push_back(v); });
    run(0.25, 0.25);
    EXPECT_NEAR(t.color.a, 0.375f, 1e-5f);
    EXPECT_EQ(t.color.r, 1.0f);
    EXPECT_NEAR(t.level, 2.5f, 1e-5f);
    run(0.75, 0.25);
    EXPECT_EQ(t.color.a, 0.75f);
    EXPECT_EQ(t.level, 4.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f}));
    EXPECT_TRUE(tween::isTweening(t) == false && tween::isTweening(*obj) == false);

    // The getter and setter hold q by reference and the tween is still running when the test ends,
    // so no frame may run after this body returns.
    glm::quat q{1, 0, 0, 0};
    tween::to<glm::quat>(
        t, [&](Tinted&) { return q; }, [&](Tinted&, const glm::quat& v) { q = v; },
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1.0f);
    run(0.5, 0.25);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-2f);
}

// ---- callbacks by name --------------------------------------------------------------------

TEST_F(Tweening, CallbacksByMethodName) {
    auto& probe = obj->addComponent<Probe>();
    auto& other = engine.createObject("Other");
    // The tween belongs to the other object, while the method names are looked up among the
    // components of the object passed along with them, here the probe on obj.
    tween::value(other, 0.0f, 100.0f, 0.5f).onUpdate(*obj, "Show").onComplete(*obj, "Done");
    run(0.5, 0.25);
    EXPECT_EQ(probe.shown, (std::vector<float>{50.0f, 100.0f}));
    EXPECT_EQ(probe.done, 1);

    // A missing method is reported once, not every frame, and nothing breaks.
    auto from = eng::Log::lineCount();
    tween::value(other, 0.0f, 1.0f, 0.5f).onUpdate(probe, "Nope").onComplete(*obj, "Gone");
    // Five frames, so a report on each update would show up several times in the count below.
    run(0.5, 0.1);
    EXPECT_TRUE(eng::Log::contains("has no method \"Nope\" to call on update", from));
    EXPECT_TRUE(eng::Log::contains("has no method \"Gone\" to call on completion", from));
    std::size_t hits = 0;
    // The search stores the line of its match in l and the loop steps past it, so each pass finds
    // the next matching line.
    for (std::size_t l = from; eng::Log::contains("\"Nope\"", l, &l); ++l) ++hits;
    EXPECT_EQ(hits, 1u);
}

// ---- lifetime and killing -----------------------------------------------------------------

TEST_F(Tweening, KilledInsideItsOwnCallbacks) {
    int completed = 0, updates = 0;
    eng::Tween self;
    // The callback holds self by reference. That works because updates run in later frames, when
    // the handle has already been assigned.
    self = tween::moveX(tf(), 1.0f, 1.0f).onUpdate([&](float) {
        if (++updates == 2) self.kill();
    });
    run(1.0, 0.25);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(self.alive());

    // Killing itself and its whole target from its completion, then starting a follow-up.
    eng::Tween first;
    eng::Tween second;
    first = tween::moveX(tf(), 2.0f, 0.5f).onComplete([&] {
        ++completed;
        // The tween no longer counts as running once its completion is called, so killing it
        // through its handle does nothing more.
        EXPECT_FALSE(tween::isTweening(first.id()));
        first.kill();
        tween::kill(*obj);
        // The follow-up must come after the kill above, which ends all tweens of the object and
        // would take this one with it.
        second = tween::moveX(tf(), 0.0f, 0.5f);
        for (int i = 0; i < 50; ++i) tween::value(*obj, 0, 1, 0.1f); // grow the pool mid-pass
    });
    run(0.5);
    EXPECT_EQ(completed, 1);
    // Made while the tweens were being advanced, the follow-up got no time in that frame and needs
    // the whole next half second.
    EXPECT_TRUE(second.alive());
    run(0.5);
    EXPECT_FALSE(second.alive());
    EXPECT_NEAR(tf().position().x, 0.0f, 1e-5f);
}

TEST_F(Tweening, DiesWithItsTargetButRunsWhileInactive) {
    int completed = 0;
    tween::moveY(tf(), 5.0f, 1.0f).onComplete([&] { ++completed; });
    obj->setActive(false);
    run(0.5);
    EXPECT_NEAR(tf().position().y, 2.5f, 1e-4f);
    engine.destroy(*obj);
    run(1.0);
    // Losing the target ends a tween without reporting completion, so code that waits for
    // onComplete must not count on it once the object can be destroyed.
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens().count(), 0u);

    // A named callback whose object is gone does nothing.
    auto& a = engine.createObject("A");
    auto& b = engine.createObject("B");
    b.addComponent<Probe>();
    tween::value(a, 0, 1, 0.5f).onComplete(b, "Done");
    engine.destroy(b);
    // The tween's own target still exists, so it runs to its end; only the object to be called is
    // gone.
    run(1.0);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(Tweening, KillByTargetIdAndFirst) {
    auto& probe = obj->addComponent<Probe>();
    auto a = tween::scale(tf(), {2, 2, 2}, 1.0f);
    auto b = tween::value(probe, 0, 1, 1.0f);
    auto& other = engine.createObject("Other");
    // The object owns the tweens on its transform and components.
    EXPECT_TRUE(tween::isTweening(*obj));
    EXPECT_TRUE(tween::isTweening(probe));
    EXPECT_FALSE(tween::isTweening(other));
    auto c = tween::moveY(other.transform(), 1.0f, 1.0f);
    EXPECT_TRUE(tween::isTweening(other.transform()));
    // Ends one tween only, the one made earlier, and reports whether there was one to end.
    EXPECT_TRUE(tween::killFirst(*obj));
    EXPECT_FALSE(a.alive());
    EXPECT_TRUE(b.alive());
    // The return value is the number of tweens ended. One is left, the tween on the probe
    // component, which counts as the object's own.
    EXPECT_EQ(tween::kill(*obj), 1u);
    EXPECT_FALSE(tween::isTweening(*obj));
    EXPECT_FALSE(tween::killFirst(*obj));
    EXPECT_TRUE(tween::kill(c.id()));
    // The id of an ended tween no longer matches anything, so a second kill reports false.
    EXPECT_FALSE(tween::kill(c.id()));
    EXPECT_FALSE(c.alive());
    c.setDelay(1.0f).setEase(Ease::OutBack).onComplete([] {}); // a dead handle ignores settings
    EXPECT_FALSE(tween::kill(eng::TweenId{0}));
    run(1.5);
    // The move was killed before any frame ran, so its target never left the origin.
    EXPECT_EQ(other.transform().position().y, 0.0f);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(Tweening, SceneChangeEndsTheScenesTweens) {
    tween::moveY(tf(), 1.0f, 1.0f);
    EXPECT_EQ(tweens().count(), 1u);
    engine.resetScene("Next");
    EXPECT_EQ(tweens().count(), 0u);
    // Frames go on after the change, so a tween that still reached for the old scene would show
    // itself here. obj pointed into that scene and must not be used any more.
    run(1.0);
}

// ---- bad input ----------------------------------------------------------------------------

TEST_F(Tweening, BadTimesAndThrowingCallbacksAreLoggedNotFatal) {
    auto from = eng::Log::lineCount();
    int completed = 0;
    // Both bad times are taken as zero after being logged, so the tween lands on its end and
    // completes in the first frame.
    tween::moveY(tf(), 3.0f, -1.0f).setDelay(std::numeric_limits<float>::quiet_NaN()).onComplete([&] { ++completed; });
    engine.frame(1.0 / 60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tf().position().y, 3.0f);
    EXPECT_TRUE(eng::Log::contains("tween: duration -1 is not a time of zero or more seconds", from));
    EXPECT_TRUE(eng::Log::contains("tween: delay nan is not a time", from));

    // An endless zero-length tween ends instead of spinning; a vanishingly short one
    // passes billions of loops in a frame without overflowing its count.
    tween::moveY(tf(), 4.0f, 0.0f).setLoops(-1, LoopType::PingPong);
    engine.frame(1.0 / 60);
    EXPECT_EQ(tweens().count(), 0u);
    auto tiny = tween::moveY(tf(), 5.0f, 1e-30f).setLoops(-1, LoopType::PingPong);
    engine.frame(1.0 / 60);
    EXPECT_TRUE(tiny.alive());
    tiny.kill();

    auto t = tween::value(*obj, 0, 1, 1.0f).onUpdate([](float) { throw std::runtime_error("boom"); });
    engine.frame(0.1);
    // An update callback that throws ends its tween, otherwise the same error would come back
    // every frame.
    EXPECT_FALSE(t.alive());
    EXPECT_TRUE(eng::Log::contains("tween: an update callback failed: boom", from));
    tween::value(*obj, 0, 1, 0.1f).onComplete([] { throw std::runtime_error("bang"); });
    // Three frames of 0.0625 s make 0.1875 s, enough to finish the 0.1 s tween and reach its
    // completion callback.
    run(0.2);
    EXPECT_TRUE(eng::Log::contains("tween: a completion callback failed: bang", from));
}

TEST(TweenModule, WithoutTheModuleTweensAreInertAndLogged) {
    eng::Engine e;
    e.resetScene();
    auto& o = e.createObject("X");
    auto from = eng::Log::lineCount();
    // Without the module the call returns a dead handle, and setDelay on it must still be
    // harmless, so game code can chain settings without checking first.
    auto t = tween::moveY(o.transform(), 1.0f, 1.0f).setDelay(1.0f);
    EXPECT_FALSE(t.alive());
    EXPECT_FALSE(tween::isTweening(o));
    EXPECT_TRUE(eng::Log::contains("tween: no tween module is installed", from));
}

} // namespace
