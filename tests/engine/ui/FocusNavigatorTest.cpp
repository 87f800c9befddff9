// The focus ring on a menu of three buttons in a column and one to the right of the
// middle one, worked by keys as a keyboard or pad would.
#include "UiFixture.hpp"

#include "engine/ui/FocusNavigator.hpp"

namespace {

/// A widget that takes left and right itself while it has the ring, as a slider does.
struct Stepper : eng::Selectable {
    int value = 0;
    bool onNavigateLeft() override { return --value, true; }
    bool onNavigateRight() override { return ++value, true; }
};

class FocusNavigatorTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        nav = &engine.addModule<eng::FocusNavigator>();
        play = &button("Play", {0, 100}, {400, 90});
        settings = &button("Settings", {0, 0}, {300, 60});
        quit = &button("Quit", {0, -100}, {300, 60});
        side = &widget("Volume", {0.5f, 0.5f}, {400, 0}, {200, 60}).addComponent<Stepper>();
        frame();
    }
    eng::Button& button(const char* name, glm::vec2 pos, glm::vec2 size) {
        auto& b = widget(name, {0.5f, 0.5f}, pos, size).addComponent<eng::Button>();
        b.onClick.addListener([this, name](const eng::Arg&) { clicks.push_back(name); });
        return b;
    }
    void key(eng::Key k) {
        engine.input().queueKey(k, true);
        frame();
        engine.input().queueKey(k, false);
        frame();
    }

    eng::FocusNavigator* nav = nullptr;
    eng::Button *play = nullptr, *settings = nullptr, *quit = nullptr;
    Stepper* side = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(FocusNavigatorTest, ArrowsMoveTheRingAndEnterPressesTheFocusedButton) {
    EXPECT_EQ(nav->focused(), nullptr);
    key(eng::Key::Down); // the first press lands on the largest button
    EXPECT_EQ(nav->focused(), play);
    EXPECT_TRUE(play->hasFocus());
    EXPECT_TRUE(nav->ringVisible());
    key(eng::Key::Down);
    EXPECT_EQ(nav->focused(), settings);
    key(eng::Key::Right);
    EXPECT_EQ(nav->focused(), side);
    key(eng::Key::Right); // the stepper takes it, the ring stays
    EXPECT_EQ(side->value, 1);
    EXPECT_EQ(nav->focused(), side);
    key(eng::Key::Up); // nothing above the stepper but Play, up and to the left
    EXPECT_EQ(nav->focused(), play);
    key(eng::Key::Tab);
    EXPECT_EQ(nav->focused(), settings);
    key(eng::Key::Return);
    key(eng::Key::Down);
    key(eng::Key::Space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Settings", "Quit"}));
    EXPECT_FALSE(settings->hasFocus());
}

TEST_F(FocusNavigatorTest, ATouchHidesTheRingAndADisabledNavigatorReadsNoKeys) {
    key(eng::Key::Down);
    ASSERT_EQ(nav->focused(), play);
    engine.input().queueTouchDown(0, {10, 10});
    frame();
    engine.input().queueTouchUp(0, {10, 10});
    frame();
    EXPECT_FALSE(nav->ringVisible());
    key(eng::Key::Down); // a key shows it again where it was, then moves it
    EXPECT_TRUE(nav->ringVisible());

    nav->setEnabled(false); // driving: Space is the handbrake, not a click
    EXPECT_EQ(nav->focused(), nullptr);
    key(eng::Key::Down);
    key(eng::Key::Space);
    EXPECT_EQ(nav->focused(), nullptr);
    EXPECT_TRUE(clicks.empty());

    nav->setEnabled(true);
    key(eng::Key::Down);
    ASSERT_EQ(nav->focused(), play);
    quit->interactable = false; // a widget that cannot be used is passed over
    key(eng::Key::Down);
    key(eng::Key::Down);
    EXPECT_EQ(nav->focused(), settings);
    play->gameObject().setActive(false); // a focused widget that goes away loses the ring
    settings->gameObject().setActive(false);
    frame();
    EXPECT_EQ(nav->focused(), nullptr);
}

} // namespace
