/*
 * Follows a press from queued touch input through hit testing to the hooks, button calls and world
 * taps it ends in. A touch is queued at a pixel position, frame() delivers it, and the test
 * compares the event log or a click count. Events queued together can take more than one frame to
 * arrive, so where the tests call frame() is part of what they check. The later tests add what can
 * stop a click: a button that is not interactable, or a canvas group above it that locks it.
 */
#include "UiFixture.hpp"

#include "support/Recorder.hpp"

#include <algorithm>

namespace {

using uitest::UiTest;

TEST_F(UiTest, HitsTheTopmostWidget) {
    // Back to front: Back, Front (a later sibling), Front's child Badge.
    auto& back = widget("Back", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& front = widget("Front", {0.5f, 0.5f}, {100, 0}, {200, 200});
    // Badge is centred on Front's top-right corner. Front's centre is at 740, 360 and its half
    // size is 100, so Badge covers 820 to 860 across and 240 to 280 down, reaching outside its
    // parent.
    auto& badge = widget("Badge", {1, 1}, {0, 0}, {40, 40}, &front);
    logOn(back);
    logOn(front);
    logOn(badge);
    auto& glass = widget("Glass", {0.5f, 0.5f}, {-150, 0}, {100, 100});
    logOn(glass);
    // Glass is the last sibling and lies over Back from x = 440 to 540. Without this line it would
    // take the hit at 490, 360.
    glass.getComponent<eng::Image>()->raycastTarget = false;

    struct Case {
        glm::vec2 at;
        const char* expect; // nullptr = nothing
    } cases[] = {
        {{640 + 100, 360}, "Front"}, {{640 + 200, 360 - 100}, "Badge"}, // Front's top-right corner
        {{640 - 100, 360}, "Back"},  {{640 - 150, 360}, "Back"},        // through the glass
        {{10, 10}, nullptr},
    };
    for (const Case& c : cases) {
        eng::GameObject* g = hitAt(c.at);
        EXPECT_EQ(g ? g->name() : std::string("none"), c.expect ? c.expect : "none") << c.at.x << "," << c.at.y;
    }

    // A canvas sorted higher covers this one whatever the hierarchy says.
    auto& overlayObj = engine.scene().createObject("Overlay");
    overlayObj.addComponent<eng::Canvas>().sortOrder = 2;
    // The overlay has no image; the touch area gives it something to be hit by.
    overlayObj.addComponent<eng::TouchArea>();
    overlayObj.addComponent<eng::RectTransform>();
    logOn(overlayObj);
    EXPECT_EQ(hitAt({640 + 100, 360}), &overlayObj);
    // With the overlay letting rays through, the hit falls to Front, and once Front is hidden, to
    // Back. Each step uncovers the next layer at the same pixel.
    overlayObj.addComponent<eng::CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(hitAt({640 + 100, 360}), &front);
    front.setActive(false);
    EXPECT_EQ(hitAt({640 + 100, 360}), &back);
}

TEST_F(UiTest, ALabelOrIconOnAButtonLetsTheButtonTakeThePress) {
    auto& button = widget("Button", {0.5f, 0.5f}, {0, 0}, {200, 80});
    button.addComponent<eng::Button>();
    auto& icon = widget("Icon", {0.5f, 0.5f}, {0, 0}, {40, 40}, &button);
    auto& label = widget("Label", {0.5f, 0.5f}, {0, 0}, {200, 80}, &button, false);
    // Turned on explicitly, so the label really is in the way of the ray and the button has to get
    // the press through it.
    label.addComponent<eng::Text>().raycastTarget = true;
    eng::GameObject* hit = nullptr;
    ui->layout();
    // The return value is the object that takes the press, and the out parameter is the graphic
    // that was hit. The label is the later sibling and covers the icon, so it is the one reported.
    EXPECT_EQ(ui->raycast({640, 360}, &hit), &button);
    EXPECT_EQ(hit, &label);
    // 90 pixels off the centre is past the icon, which reaches 20, but within the button and its
    // label, which reach 100.
    EXPECT_EQ(ui->raycast({640 + 90, 360}), &button);
    (void)icon;
}

TEST_F(UiTest, PointerEventsFollowEachFinger) {
    auto& a = widget("A", {0.5f, 0.5f}, {-200, 0}, {100, 100});
    auto& b = widget("B", {0.5f, 0.5f}, {200, 0}, {100, 100});
    logOn(a);
    logOn(b);
    auto& in = engine.input();
    // A spans 390 to 490 across and B 790 to 890, so each finger lands on the centre of its own
    // widget.
    in.queueTouchDown(1, {440, 360});
    in.queueTouchDown(2, {840, 360});
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"A.down#1", "B.down#2"}));
    events.clear();

    in.queueTouchMove(1, {445, 365}); // still on A
    frame();
    in.queueTouchMove(1, {640, 360}); // off A
    frame();
    in.queueTouchMove(1, {440, 360}); // back on A: no second exit, no new down
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"A.exit#1"}));
    events.clear();

    // Finger 2 is queued first although the log expects finger 1 first; this shows that the order
    // comes from the finger numbers and not from the queue.
    in.queueTouchUp(2, {850, 360});
    in.queueTouchUp(1, {440, 360});
    frame();
    // In finger order: A had left and come back (up and click, no second exit); B lifts
    // over itself (up, click, exit).
    EXPECT_EQ(events, (std::vector<std::string>{"A.up#1", "A.click#1", "B.up#2", "B.click#2", "B.exit#2"}));
    events.clear();

    // Lifting away from the widget is no click; a cancelled touch is none either.
    in.queueTouchDown(3, {440, 360});
    frame();
    // The lift happens at a new place with no move before it. The widget still hears an exit
    // before its up, and no click.
    in.queueTouchUp(3, {10, 10});
    frame();
    in.queueTouchDown(4, {840, 360});
    frame();
    // The last argument marks the touch as cancelled. B still gets up and exit, so it can drop its
    // pressed state, but no click.
    in.queueTouchUp(4, {840, 360}, true);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"A.down#3", "A.exit#3", "A.up#3", "B.down#4", "B.up#4", "B.exit#4"}));
    events.clear();

    // Down and up within one frame still make a whole tap (the lift is seen a frame later).
    in.queueTouchDown(5, {440, 360});
    in.queueTouchUp(5, {440, 360});
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"A.down#5"}));
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"A.down#5", "A.up#5", "A.click#5", "A.exit#5"}));
}

TEST_F(UiTest, AHandlerThatHidesItsWidgetIsSafe) {
    struct Hider : eng::Component {
        void onPointerDown(const eng::PointerEvent&) override { gameObject().setActive(false); }
    };
    auto& a = widget("A", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Has to be added before the log. In the other order the log would record the press before the
    // object goes inactive, and the final check would fail.
    a.addComponent<Hider>();
    logOn(a);
    engine.input().queueTouchDown(1, {640, 360});
    frame();
    EXPECT_FALSE(a.activeInHierarchy());
    engine.input().queueTouchUp(1, {640, 360});
    frame();
    EXPECT_TRUE(events.empty()); // the log sits after the hider and the object went inactive
}

TEST_F(UiTest, ButtonsClickTheirWiredCallsOnlyWhileInteractable) {
    // The scene below names a Recorder component, so its type must be registered before the load.
    test::registerTestTypes();
    ASSERT_TRUE(engine.loadSceneFromJson(R"({"objects":[
      {"name":"UIInputHandler","components":[{"type":"Recorder","label":"ui"}]},
      {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],"children":[
        {"name":"PlayButton","components":[
          {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[10,10],"sizeDelta":[200,80]},
          {"type":"Image","sprite":"button","color":[1,1,1,1]},
          {"type":"Button","pressedColor":[0.5,0.5,0.5,1],"fadeDuration":0,
           "onClick":[{"target":"UIInputHandler","component":"Recorder","method":"InputRecieved","arg":"Play"}]}]}]}]})"));
    // Counts entries in the whole trace, so the number keeps growing until the trace is cleared.
    auto clicks = [] { return std::count(test::trace().begin(), test::trace().end(), "ui.InputRecieved(Play)"); };
    eng::GameObject* play = engine.find("PlayButton");
    glm::vec2 p;
    ASSERT_TRUE(ui->screenPointOf(*play, p));
    // The rect starts 10, 10 from the lower left and measures 200 x 80, so its centre is 110
    // across and 50 up, which is y = 670 on screen.
    EXPECT_NEAR(p.x, 110, 0.01f);
    EXPECT_NEAR(p.y, 720 - 50, 0.01f);

    auto* img = play->getComponent<eng::Image>();
    engine.input().queueTouchDown(0, p);
    // `fadeDuration` is 0 in the scene, so the pressed tint is complete after this single frame.
    frame();
    // Drops what was recorded up to the press, so the count starts with the lift.
    test::trace().clear();
    EXPECT_FLOAT_EQ(img->tint.r, 0.5f); // pressed tint
    engine.input().queueTouchUp(0, p);
    frame();
    EXPECT_FLOAT_EQ(img->tint.r, 1.0f);
    EXPECT_EQ(clicks(), 1);

    play->getComponent<eng::Button>()->interactable = false;
    engine.input().queueTouchDown(0, p);
    frame();
    engine.input().queueTouchUp(0, p);
    frame();
    // The trace was not cleared after the first click, so a count still at 1 means that the second
    // tap added nothing.
    EXPECT_EQ(clicks(), 1);
    EXPECT_FLOAT_EQ(img->tint.a, 0.5f); // disabled tint
}

TEST_F(UiTest, TapsOffTheWidgetsReachTheWorld) {
    auto& prop = engine.scene().createObject("Prop");
    logOn(prop);
    glm::vec2 picked{-1};
    // Asked for the object at a screen point when a tap misses the UI. It captures locals by
    // reference, so frames may only run while this test body does.
    ui->setWorldPicker([&](glm::vec2 at) {
        picked = at;
        return &prop;
    });
    auto& hud = widget("Hud", {0.5f, 0.5f}, {0, 0}, {100, 100});
    logOn(hud);
    auto& in = engine.input();
    // A frame after each step lets the down, the move and the lift be seen separately.
    auto tap = [&](glm::vec2 from, glm::vec2 to) {
        in.queueTouchDown(7, from);
        frame();
        in.queueTouchMove(7, to);
        frame();
        in.queueTouchUp(7, to);
        frame();
    };
    // The finger drifts about 6 pixels and it still counts as a tap; the last call moves 200 and
    // does not.
    tap({100, 100}, {105, 104}); // a tap on the world
    tap({640, 360}, {640, 360}); // on the widget: the world never hears of it
    tap({100, 100}, {300, 100}); // a drag is no tap
    EXPECT_EQ(events, (std::vector<std::string>{"Prop.tap", "Hud.down#7", "Hud.up#7", "Hud.click#7", "Hud.exit#7"}));
    // This is where the first tap was lifted, not where it went down. The later touches left it
    // unchanged, so neither of them reached the picker.
    EXPECT_EQ(picked, glm::vec2(105, 104));
}

TEST_F(UiTest, ACanvasGroupAboveLocksButtonsAndFadesWidgets) {
    // Panel (group) > Row (group) > Button: either group can lock the button.
    auto& panel = widget("Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& row = widget("Row", {0.5f, 0.5f}, {0, 0}, {300, 100}, &panel, false);
    auto& buttonObj = widget("Button", {0.5f, 0.5f}, {0, 0}, {200, 80}, &row);
    auto& button = buttonObj.addComponent<eng::Button>();
    int clicks = 0;
    button.onClick.addListener([&](const auto&) { ++clicks; });
    auto& outer = panel.addComponent<eng::CanvasGroup>();
    auto& inner = row.addComponent<eng::CanvasGroup>();
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;
    const auto tap = [&] {
        engine.input().queueTouchDown(1, {640, 360});
        frame();
        engine.input().queueTouchUp(1, {640, 360});
        frame();
    };
    struct Case {
        const char* what;
        bool outerLocks, innerLocks, innerEnabled;
        bool clickable;
    } cases[] = {
        {"free", false, false, true, true},
        {"the outer group locks", true, false, true, false},
        {"the inner group locks", false, true, true, false},
        {"a disabled group locks nothing", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outer.interactable = !c.outerLocks;
        inner.interactable = !c.innerLocks;
        // A disabled group drops out altogether: it no longer locks the button, and its alpha no
        // longer counts either. The alpha goes from 0.5 x 0.5 = 0.25 to the outer group's 0.5.
        inner.setEnabled(c.innerEnabled);
        clicks = 0;
        tap();
        EXPECT_EQ(button.isInteractable(), c.clickable);
        EXPECT_EQ(clicks, c.clickable ? 1 : 0);
        for (int i = 0; i < 10; ++i) frame(); // the tint fades to where it is heading
        const eng::Color tint = buttonObj.getComponent<eng::Image>()->tint;
        // Compares two truths: the tint must equal the disabled colour exactly when the button is
        // not clickable, so one line covers both directions.
        EXPECT_EQ(tint == button.disabledColor, !c.clickable);
        EXPECT_FLOAT_EQ(eng::CanvasGroup::alphaOf(buttonObj), c.innerEnabled ? 0.25f : 0.5f);
    }
}

} // namespace
