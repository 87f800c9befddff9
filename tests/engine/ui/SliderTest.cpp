// The slider widget: a finger sets and drags its value, keys nudge it, and its fill and
// handle show where it stands.
#include "engine/ui/Slider.hpp"

#include "UiFixture.hpp"

#include <limits>

#include <vector>

namespace {

// Fixture that hangs a fill and a handle under one slider and logs each reported value in changes,
// so a test can check both where the value ends up and how many times a change was announced.
class SliderTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // 400 px wide, centred: x 440 (min) .. 840 (max).
        auto& g = widget("Slider", {0.5f, 0.5f}, {0, 0}, {400, 40});
        slider = &g.addComponent<eng::Slider>();
        slider->minValue = 0.0f;
        slider->maxValue = 100.0f;
        slider->wholeNumbers = true;
        // The fill starts with zero size; the slider shows its value by moving the fill's
        // anchorMax.x, a fraction from 0 to 1 of the slider's width.
        auto& fill = widget("Fill", {0.0f, 0.0f}, {0, 0}, {0, 0}, &g);
        auto& handle = widget("Handle", {0.0f, 0.5f}, {0, 0}, {30, 30}, &g);
        slider->fillRect = fill.getComponent<eng::RectTransform>();
        slider->handleRect = handle.getComponent<eng::RectTransform>();
        // The argument must hold a float here, since std::get throws on any other type.
        slider->onValueChanged.addListener([this](const eng::Arg& v) { changes.push_back(std::get<float>(v)); });
        frame();
    }
    eng::Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, AFingerPutsTheValueUnderItAndDragsItAlsoOffTheWidget) {
    auto& in = engine.input();
    // (540 - 440) / 400 = 0.25, and 0.25 of the range 0..100 is 25.
    in.queueTouchDown(1, {540, 360}); // a quarter along
    frame();
    EXPECT_FLOAT_EQ(slider->value, 25.0f);
    EXPECT_TRUE(slider->dragging());
    // 301 / 400 gives 75.25, which wholeNumbers rounds to 75. The widget only spans y 340 to 380,
    // so y 500 shows that a drag, once begun, follows x alone.
    in.queueTouchMove(1, {741, 500}); // three quarters, below the widget
    frame();
    EXPECT_FLOAT_EQ(slider->value, 75.0f);
    in.queueTouchMove(1, {2000, 360}); // past the end
    frame();
    EXPECT_FLOAT_EQ(slider->value, 100.0f);
    in.queueTouchUp(1, {2000, 360});
    frame();
    EXPECT_FALSE(slider->dragging());
    // x 440 is the minimum end, so a drag still alive would pull the value down to 0.
    in.queueTouchMove(1, {440, 360});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 100.0f) << "a lifted finger drags nothing";
    EXPECT_EQ(changes, (std::vector<float>{25.0f, 75.0f, 100.0f}));
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 1.0f);
}

TEST_F(SliderTest, NudgesStepWithinTheEndsAndOnlyWhileInteractable) {
    // Sets the starting value silently, so the list checked below holds nothing but the nudges.
    slider->setValueWithoutNotify(50.0f);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(slider->nudge(+1)); // a tenth of the range
    EXPECT_FLOAT_EQ(slider->value, 60.0f);
    // A step that is set replaces the tenth of the range: 60, 35, 10, then -15 held at 0.
    slider->step = 25.0f;
    EXPECT_TRUE(slider->nudge(-1));
    EXPECT_TRUE(slider->nudge(-1));
    EXPECT_TRUE(slider->nudge(-1));
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    // Still returns true, so the result can't be read as "the value changed"; only a slider that
    // isn't interactable returns false below.
    EXPECT_TRUE(slider->nudge(-1)); // at the end: no change reported
    EXPECT_EQ(changes, (std::vector<float>{60.0f, 35.0f, 10.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.0f);

    slider->interactable = false;
    EXPECT_FALSE(slider->nudge(+1));
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    slider->interactable = true;
    slider->setValue(33.4f); // rounded to whole numbers
    EXPECT_FLOAT_EQ(slider->value, 33.0f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.33f);
    // NaN must not get through to the anchors; the value lands on 0, the low end of this range.
    slider->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
}

TEST_F(SliderTest, ButtonsAndTogglesActivateAsATapWouldAndHaveNothingToNudge) {
    auto& b = widget("Button", {0.5f, 0.5f}, {0, 200}, {100, 50});
    auto& button = b.addComponent<eng::Button>();
    int clicks = 0;
    button.onClick.addListener([&clicks](const eng::Arg&) { ++clicks; });
    auto& t = widget("Toggle", {0.5f, 0.5f}, {0, -200}, {100, 50});
    auto& toggle = t.addComponent<eng::Toggle>();
    // Starts off, so a single submit has to flip it on.
    toggle.isOn = false;
    eng::Selectable* widgets[] = {&button, &toggle};
    for (eng::Selectable* w : widgets) {
        w->onSubmit();
        EXPECT_FALSE(w->onNavigateRight());
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.isOn);
    button.interactable = false;
    button.onSubmit();
    EXPECT_EQ(clicks, 1);
}

} // namespace
