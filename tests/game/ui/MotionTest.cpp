// The motions widgets carry: the press effect, slides and rotations.
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/ScriptRunner.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiModule.hpp"
#include "game/Register.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/ui/ButtonClickAnimation.hpp"
#include "game/ui/RotateUI.hpp"
#include "game/ui/SlideUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using game::ButtonClickAnimation;
using SV = game::StaticVariables;

// The frame length, in seconds, that the tests step by: 50 frames make one second.
constexpr float kDt = 0.02f;

// Sets up an engine with UI, tweens and audio but no scene file, plus a canvas and a sound manager
// whose button sound the tests can listen to. Tests put widgets on the canvas, start a motion and
// move time on with run(); nothing advances between those calls.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        // These values are static and outlive a test, so they are reset before and after each one.
        SV::reset();
        // The press effect depends on the menu state: with None a press does nothing, as the table
        // of press cases shows.
        SV::enum_MenuState = game::e_MenuState::Menu;
        e.addModule<eng::UiModule>();
        eng::installTween(e, {});
        eng::installAudio(e, {});
        e.resetScene();
        e.input().setScreenSize({1280, 720});
        canvas = &e.scene().createObject("Canvas");
        canvas->addComponent<eng::Canvas>();
        canvas->addComponent<eng::RectTransform>();

        eng::GameObject& s = e.scene().createObject("SoundManager");
        auto& sm = s.addComponent<game::SoundManager>();
        click = &e.scene().createObject("audio_btn", &s.transform()).addComponent<eng::AudioSource>();
        click->clip = "level_won"; // long enough to be heard still playing a while after the press
        sm.audio_btn = click;
    }
    void TearDown() override { SV::reset(); }

    // Makes a child of the canvas with an image, whose raycastTarget decides whether it takes
    // hits.
    eng::RectTransform& widget(const std::string& name, glm::vec2 pos, glm::vec2 size) {
        eng::GameObject& g = e.scene().createObject(name, &canvas->transform());
        auto& r = g.addComponent<eng::RectTransform>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        g.addComponent<eng::Image>();
        return r;
    }
    /// An animated button at the centre of the screen, with a highlight when asked.
    ButtonClickAnimation& button(bool overlay = false) {
        eng::RectTransform& r = widget("Play", {0, 0}, {200, 80});
        // The pivot is deliberately not the centre: the 80 high button is moved by 40 to stand in
        // the middle all the same. A highlight that copied the position but not the pivot would
        // then lie in the wrong place.
        r.pivot = {0.5f, 0.0f};
        r.anchoredPosition = {0, -40};
        r.gameObject().addComponent<eng::Button>();
        auto& anim = r.gameObject().addComponent<ButtonClickAnimation>();
        if (overlay) {
            // The highlight starts away from the button, so finding it over the button later
            // proves that the press moved it.
            eng::RectTransform& o = widget("Highlight", {300, 300}, {200, 80});
            o.gameObject().getComponent<eng::Image>()->color = {1, 1, 1, 0};
            // The highlight must not take the hits meant for the button beneath it.
            o.gameObject().getComponent<eng::Image>()->raycastTarget = false;
            anim.mImg_overlay = o.gameObject().getComponent<eng::Image>();
        }
        // One frame passes before the button is handed out, so a press meets a component that has
        // been through a frame.
        run(kDt);
        return anim;
    }
    /// Runs whole frames for `seconds` (rounded down to a frame); the time run.
    float run(float seconds) {
        // The small addition keeps a quotient such as 9.9999 from losing a frame when cut to an
        // integer. A true fraction is still dropped: 0.25 s gives 12 frames, and 0.24 is returned.
        const int n = static_cast<int>(seconds / kDt + 0.001f);
        for (int i = 0; i < n; ++i) e.frame(kDt);
        return static_cast<float>(n) * kDt;
    }
    float scaleOf(const eng::Component& c) const { return c.transform().localScale().x; }
    // Calls the handler directly, without a hit test, so the component itself has to refuse a
    // press its button cannot take. The scripted tap covers the way through the pointer input.
    void press(ButtonClickAnimation& b) { b.onPointerDown(eng::PointerEvent{}); }

    eng::Engine e;
    eng::GameObject* canvas = nullptr;
    eng::AudioSource* click = nullptr;
};

// ---- the press effect -------------------------------------------------------------------

TEST_F(MotionTest, AScriptTapReachesThePressEffectThroughThePointerPath) {
    ButtonClickAnimation& b = button();
    std::string error;
    // Ten frames are 0.2 s, so the checks after the script find the button still swollen. A script
    // that does not parse comes back empty, with the reason in the error string.
    auto script = eng::ScriptRunner::parse("press Play\nframes 10\nrelease Play\n", &error);
    ASSERT_TRUE(script) << error;
    while (script->tick(e) == eng::ScriptRunner::Status::Running) e.frame(kDt);
    // The loop has ended on a tick that was no longer Running; ticking the finished script again
    // must report Passed.
    EXPECT_EQ(script->tick(e), eng::ScriptRunner::Status::Passed) << script->failure();
    EXPECT_GT(scaleOf(b), 1.01f) << "the button swells";
    EXPECT_TRUE(click->isPlaying()) << "and sounds";
}

// One button serves all the cases, so each case sets every condition anew. Scale and sound are
// compared with the expected effect in both directions: a refused press must leave the button both
// unscaled and silent.
TEST_F(MotionTest, APressAnimatesAndSoundsOnlyWhenTheButtonCanTakeIt) {
    struct Case {
        const char* what;
        game::e_MenuState state;
        bool interactable, hits, effect;
    } cases[] = {
        {"open menu", game::e_MenuState::Menu, true, true, true},
        {"in a level", game::e_MenuState::Gameplay, true, true, true},
        {"screen in motion", game::e_MenuState::None, true, true, false},
        {"not interactable", game::e_MenuState::Menu, false, true, false},
        {"image takes no hits", game::e_MenuState::Menu, true, false, false},
    };
    ButtonClickAnimation& b = button();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clip is long, so one left playing from an earlier case would pass for the sound of
        // this press.
        click->stop();
        SV::enum_MenuState = c.state;
        b.gameObject().getComponent<eng::Button>()->interactable = c.interactable;
        b.gameObject().getComponent<eng::Image>()->raycastTarget = c.hits;
        press(b);
        run(0.2f);
        EXPECT_EQ(scaleOf(b) > 1.01f, c.effect);
        EXPECT_EQ(click->isPlaying(), c.effect);
        // At 1.2 s after the press the effect is over, and the next case starts from the normal
        // size.
        run(1.0f);
        EXPECT_EQ(scaleOf(b), 1.0f);
    }
}

TEST_F(MotionTest, TheButtonSwellsThenSettlesBackAndTheHighlightFlashesWithinASecond) {
    ButtonClickAnimation& b = button(true);
    eng::Image& overlay = *b.mImg_overlay;
    press(b);
    EXPECT_EQ(overlay.gameObject().getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(0, -40))
        << "the highlight lies over the button";
    EXPECT_EQ(overlay.gameObject().getComponent<eng::RectTransform>()->pivot, glm::vec2(0.5f, 0.0f));
    float peak = 1.0f, low = 1.0f, brightest = 0.0f;
    // Each pass runs one frame before it measures, so t is the time since the press. The loop goes
    // on past the settle to catch a scale that moves again after coming to rest.
    for (float t = kDt; t < 1.2f; t += kDt) {
        run(kDt);
        const float s = scaleOf(b);
        if (t < 0.24f) {
            // Out-bounce towards 1.05 until the settle takes over.
            EXPECT_NEAR(s, 1.0f + 0.05f * eng::ease(eng::Ease::OutBounce, t / 0.5f), 0.006f) << t;
        }
        peak = std::max(peak, s);
        low = std::min(low, s);
        brightest = std::max(brightest, overlay.color.a);
        // The effect scales the button in its plane; the depth must stay at 1.
        EXPECT_EQ(b.transform().localScale().z, 1.0f);
        // Half a frame of margin keeps rounding in the summed t from judging the frame that falls
        // on the end of the settle itself.
        if (t > ButtonClickAnimation::kSettleEnd + kDt / 2) {
            EXPECT_FLOAT_EQ(s, 1.0f) << t;
        }
    }
    // The standard out-bounce curve first reaches its target at 1/2.75 of its length, about 0.18 s
    // into 0.5 s. The button therefore comes close to 1.05 before the settle takes over, and must
    // not exceed it.
    EXPECT_GT(peak, 1.035f);
    EXPECT_LE(peak, 1.05f);
    EXPECT_LT(low, 1.0f) << "the settle springs past the normal size";
    EXPECT_GT(low, 0.98f);
    EXPECT_NEAR(brightest, 0.75f, 0.02f);
    EXPECT_EQ(overlay.color.a, 0.0f);
    EXPECT_EQ(overlay.color.r, 1.0f) << "a fade keeps the colour";
}

// Hiding the button must end the effect and put scale and highlight back, and a second press must
// not run alongside the first.
TEST_F(MotionTest, AButtonHiddenMidEffectComesBackAtItsNormalSizeAndAPressStartsOver) {
    ButtonClickAnimation& b = button(true);
    press(b);
    run(0.15f);
    ASSERT_GT(scaleOf(b), 1.02f);
    b.gameObject().setActive(false);
    run(0.1f);
    b.gameObject().setActive(true);
    // Checked before another frame runs: the button must not show its swollen size even for one
    // frame.
    EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(b.mImg_overlay->color.a, 0.0f);
    run(1.0f);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f)) << "nothing left running";

    // A second press in mid-effect starts over: back at rest 0.75 s after it.
    press(b);
    run(0.4f);
    press(b);
    run(0.2f);
    // The first press is 0.6 s old here, the second 0.2 s. A size above 1.02 means the swell began
    // again rather than the first effect playing on.
    EXPECT_GT(scaleOf(b), 1.02f);
    // Together with the 0.2 s before, 0.76 s since the second press, just past the end of the
    // effect.
    run(0.56f);
    EXPECT_EQ(scaleOf(b), 1.0f);
}

// Slide and press effect animate the same object, so a press that starts over may clear its own
// motions but not the slide. The slide lasts 0.6 s and the press comes at 0.2 s; by 0.8 s the
// button must be at its target.
TEST_F(MotionTest, APressDoesNotCutShortASlideOfTheSameButton) {
    ButtonClickAnimation& b = button();
    auto& slide = b.gameObject().addComponent<game::SlideUI>();
    slide.SetSlideValue(0.6f, 0.0f, {0, 200, 0});
    run(0.2f);
    press(b);
    run(0.6f);
    EXPECT_EQ(b.gameObject().getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(0, 200));
}

// ---- slides and rotations ---------------------------------------------------------------

TEST_F(MotionTest, ASlideGlidesFromWhereTheWidgetStandsToItsTargetAfterTheDelay) {
    struct Case {
        float time, delay;
        glm::vec2 from, to;
        eng::Ease ease;
    } cases[] = {
        {0.5f, 0.0f, {0, -900}, {0, 0}, eng::Ease::OutQuad},
        {0.3f, 0.4f, {-1400, 20}, {0, 20}, eng::Ease::OutQuad},
        {1.0f, 0.2f, {50, 50}, {-50, 250}, eng::Ease::Linear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + " s after " + std::to_string(c.delay) + " s");
        // A fresh scene for each case keeps the panel and any slide of the previous one out of the
        // way.
        e.resetScene();
        eng::GameObject& g = e.scene().createObject("Panel");
        auto& r = g.addComponent<eng::RectTransform>();
        r.anchoredPosition = c.from;
        auto& s = g.addComponent<game::SlideUI>();
        if (c.ease != s.easeTypeSlide) s.easeTypeSlide = c.ease;
        // The target carries a depth of 7, which has no place in the two-dimensional anchored
        // position compared below.
        s.SetSlideValue(c.time, c.delay, {c.to, 7.0f});
        EXPECT_EQ(r.anchoredPosition, c.from) << "a request moves nothing at once";
        if (c.delay > 0.0f) {
            // Stops one frame short of the delay's end; the next frame completes it. A delay of
            // 0.4 s is thus 19 frames and then one.
            run(c.delay - kDt);
            EXPECT_EQ(r.anchoredPosition, c.from) << "nor during the delay";
            run(kDt);
        }
        // Half the time may not be a whole number of frames, so the expected point uses the time
        // really run. For 0.5 s that is 0.24 s, or 0.48 of the way in time; out-quad makes it 0.73
        // of the distance, so a slide from -900 to 0 stands near -243.
        const float t = run(c.time / 2);
        const glm::vec2 half = c.from + (c.to - c.from) * eng::ease(c.ease, t / c.time);
        EXPECT_NEAR(r.anchoredPosition.x, half.x, 0.5f);
        EXPECT_NEAR(r.anchoredPosition.y, half.y, 0.5f);
        // The rest of the slide and one frame more, so the exact target can be demanded.
        run(c.time - t + kDt);
        EXPECT_EQ(r.anchoredPosition, c.to);
        run(0.5f);
        EXPECT_EQ(r.anchoredPosition, c.to) << "and stays there";
    }
}

TEST_F(MotionTest, ANewSlideOrAPlacementReplacesTheSlideStillRunning) {
    eng::GameObject& g = e.scene().createObject("Panel");
    auto& r = g.addComponent<eng::RectTransform>();
    r.anchoredPosition = {0, -1000};
    auto& s = g.addComponent<game::SlideUI>();
    s.SetSlideValue(1.0f, 0.0f, {0, 0, 0});
    run(0.3f);
    s.SetSlideValue(0.5f, 0.0f, {0, -1000, 0}); // closed again before it was open
    // The first slide had 0.7 s left. Running 1.2 s lets both times pass, so a first slide still
    // alive would show by pulling the panel back towards 0.
    run(1.2f);
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, -1000));

    s.SetSlideValue(1.0f, 0.0f, {0, 0, 0});
    run(0.3f);
    s.MoveCanvasElement({10, 10});
    // A placement takes effect at once, without a frame, and must end the running slide; the
    // second that follows would reveal one that carried on.
    EXPECT_EQ(r.anchoredPosition, glm::vec2(10, 10));
    run(1.0f);
    EXPECT_EQ(r.anchoredPosition, glm::vec2(10, 10));
}

// The angle is the one to end at, not an amount to add: from 10 degrees, "z" ends at 90 and not at
// 100. Turning about "y" leaves the 10 degrees on z alone, and an unknown axis turns nothing and
// is logged.
TEST_F(MotionTest, ARotationTurnsTheWidgetAboutTheNamedAxisOnly) {
    struct Case {
        const char* axis;
        glm::vec3 end; // euler angles once done, from a widget turned (0, 0, 10)
    } cases[] = {
        {"z", {0, 0, 90}},
        {"y", {0, 90, 10}},
        {"w", {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        e.resetScene();
        eng::GameObject& g = e.scene().createObject("Wheel");
        g.addComponent<eng::RectTransform>();
        g.transform().setLocalEulerAngles({0, 0, 10});
        auto& rot = g.addComponent<game::RotateUI>();
        // Searching from this line on keeps messages of earlier cases out of the check.
        const std::size_t from = eng::Log::lineCount();
        rot.SetRotateValue(0.5f, 0.1f, 90.0f, c.axis);
        // Delay and turn take 0.6 s together; the extra 0.1 s leaves room for the last frame.
        run(0.7f);
        const glm::vec3 a = g.transform().localEulerAngles();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], c.end[i], 0.01f) << "axis " << i;
        EXPECT_EQ(eng::Log::contains("no axis \"w\"", from), std::string(c.axis) == "w");
    }
}

} // namespace
