/*
 * Checks where the layout puts widgets on screen, in pixels with y growing downwards, although
 * anchors and offsets are given with y growing upwards. The tests set up rects through the
 * fixture, call layout() directly and read back screen rects, canvas scale or the draw list. No
 * frame is run, so the results depend on the layout alone.
 */
#include "UiFixture.hpp"

#include "engine/scene/Transform.hpp"

namespace {

using uitest::UiTest;

void expectRect(const eng::Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

TEST_F(UiTest, AnchorsPlaceWidgetsAtBothResolutions) {
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 0.5f;
    // A button in the top-right corner, 20 units in from the edges.
    auto& corner = widget("Corner", {1, 1}, {-20, -20}, {200, 100});
    // With the pivot in the top-right corner, the offset of -20, -20 moves that corner. At 1280 x
    // 720 the left edge is 1280 - 20 - 200 = 1060 and the top edge is 20.
    corner.getComponent<eng::RectTransform>()->pivot = {1, 1};
    // A bar stretched along the bottom, 40 units high.
    auto& bar = widget("Bar", {0, 0}, {0, 0}, {0, 40});
    auto* br = bar.getComponent<eng::RectTransform>();
    // widget() put both anchors at the lower left. Moving the max anchor to the right edge
    // stretches the bar, so its `sizeDelta` of 0 across means the full screen width, while 40
    // remains its height.
    br->anchorMax = {1, 0};
    br->pivot = {0.5f, 0};
    // A centred panel with a child in its lower-left corner.
    auto& panel = widget("Panel", {0.5f, 0.5f}, {0, 0}, {400, 300});
    auto& child = widget("Child", {0, 0}, {50, 25}, {100, 50}, &panel);

    struct Case {
        glm::vec2 screen;
        float scale;
    } cases[] = {
        {{1280, 720}, 1.0f},
        // Portrait: log-blend of 720/1280 and 1280/720 is exactly 1.
        {{720, 1280}, 1.0f},
        {{2560, 1440}, 2.0f},
    };
    for (const Case& c : cases) {
        engine.input().setScreenSize(c.screen);
        ui->layout();
        // Expected rects are canvas units times this scale. At 2560 x 1440 both ratios to the
        // reference are 2, so the corner button starts at x = 2560 - 440 = 2120, y = 40 and
        // measures 400 x 200.
        const float s = c.scale;
        const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        EXPECT_NEAR(canvas->scale(), s, 1e-4f) << at;
        expectRect(corner.getComponent<eng::RectTransform>()->screenRect(), c.screen.x - 220 * s, 20 * s, 200 * s,
                   100 * s, "corner " + at);
        expectRect(br->screenRect(), 0, c.screen.y - 40 * s, c.screen.x, 40 * s, "bar " + at);
        const glm::vec2 mid = c.screen * 0.5f;
        expectRect(panel.getComponent<eng::RectTransform>()->screenRect(), mid.x - 200 * s, mid.y - 150 * s, 400 * s,
                   300 * s, "panel " + at);
        // The child's centre sits 50, 25 units right of and above the panel's lower-left.
        glm::vec2 cc = child.getComponent<eng::RectTransform>()->screenCenter();
        // The panel's left edge is 200 units left of the middle, and 50 to the right of that gives
        // -150. Its bottom edge is 150 below, and 25 up gives +125, since y grows downwards.
        EXPECT_NEAR(cc.x, mid.x - 150 * s, 0.01f) << at;
        EXPECT_NEAR(cc.y, mid.y + 125 * s, 0.01f) << at;
    }
}

TEST_F(UiTest, ScaleModesAndMatch) {
    canvas->referenceResolution = {1280, 720};
    struct Case {
        eng::CanvasScaleMode mode;
        float match;
        glm::vec2 screen;
        float scale;
    } cases[] = {
        {eng::CanvasScaleMode::ScaleWithScreenSize, 0.0f, {720, 1280}, 720.0f / 1280.0f},
        {eng::CanvasScaleMode::ScaleWithScreenSize, 1.0f, {720, 1280}, 1280.0f / 720.0f},
        {eng::CanvasScaleMode::ScaleWithScreenSize, 0.5f, {640, 360}, 0.5f},
        {eng::CanvasScaleMode::ConstantPixelSize, 0.5f, {640, 360}, 1.0f},
    };
    // Match 0 follows the width alone (720 / 1280 = 0.5625) and match 1 the height alone (1280 /
    // 720 = 1.78). Constant pixel size ignores both the screen and the reference.
    for (const Case& c : cases) {
        canvas->scaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFor(c.screen), c.scale, 1e-4f);
    }
    EXPECT_EQ(canvas->scaleFor({0, 0}), 1.0f); // a window minimised to nothing
}

TEST_F(UiTest, TransformScaleAndRotationTurnTheRectAboutItsPivot) {
    auto& w = widget("W", {0.5f, 0.5f}, {0, 0}, {200, 100});
    w.transform().setLocalScale({0.5f, 0.5f, 1});
    ui->layout();
    auto* r = w.getComponent<eng::RectTransform>();
    expectRect(r->screenRect(), 640 - 50, 360 - 25, 100, 50, "scaled");
    w.transform().setLocalScale({1, 1, 1});
    // The scale is back at 1, so this turn is measured alone. A quarter turn swaps 200 x 100 into
    // 100 x 200 around the centre at 640, 360.
    w.transform().setLocalEulerAngles({0, 0, 90});
    ui->layout();
    expectRect(r->screenRect(), 640 - 50, 360 - 100, 100, 200, "turned");
    // The turned rect reaches 100 up but only 50 sideways, so 90 up is inside and 90 to the right
    // is outside. An unturned rect would answer the other way round.
    EXPECT_TRUE(r->containsScreenPoint({640, 360 - 90}));
    EXPECT_FALSE(r->containsScreenPoint({640 + 90, 360}));
}

TEST_F(UiTest, DrawListIsBackToFrontAndSkipsHiddenWidgets) {
    auto& a = widget("A", {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Text on the object that already has an image makes two draw items from one object, image
    // below text.
    auto& label = a.addComponent<eng::Text>();
    auto& b = widget("B", {0.5f, 0.5f}, {0, 0}, {10, 10});
    widget("Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10}).setActive(false);
    auto& other = engine.scene().createObject("Overlay");
    other.addComponent<eng::Canvas>().sortOrder = 5;
    auto& top = engine.scene().createObject("Top", &other.transform());
    top.addComponent<eng::RectTransform>();
    top.addComponent<eng::Image>();
    canvas->sortOrder = 1; // the first canvas still draws below the overlay

    // The group sits on A itself and fades both A's image and its text.
    auto* group = &a.addComponent<eng::CanvasGroup>();
    group->alpha = 0.5f;
    ui->layout();
    std::vector<std::string> order;
    // Items with text get a suffix, which tells A's two entries apart.
    for (auto& item : ui->drawList()) order.push_back(item.object->name() + (item.text ? ":text" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A:text", "B", "Top"}));
    EXPECT_FLOAT_EQ(ui->drawList()[1].alpha, 0.5f);
    EXPECT_EQ(ui->drawList()[1].text, &label);
    EXPECT_FLOAT_EQ(a.getComponent<eng::Image>()->drawColor().a, 0.5f);
    EXPECT_NE(b.getComponent<eng::Image>(), nullptr);
}

} // namespace
