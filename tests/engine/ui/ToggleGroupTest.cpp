/*
 * Checks that toggles sharing a group keep at most one of them on, whether the change comes from a
 * touch or from code. The fixture builds three toggles in a row under one group and logs every
 * change as text, so the tests can compare both the final state and the order of the events. Each
 * test must run a frame first, because that is when the group turns on its first toggle.
 */
#include "UiFixture.hpp"

namespace {

using uitest::UiTest;

class Toggles : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& holder = widget("Gears", {0.5f, 0.5f}, {0, 0}, {300, 100}, nullptr, false);
        group = &holder.addComponent<eng::ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            // Centres at -100, 0 and 100 with a width of 80 leave 20 px gaps, so a click on one
            // centre can't touch its neighbour.
            auto& g = widget(std::to_string(i), {0.5f, 0.5f}, {-100.0f + 100.0f * static_cast<float>(i), 0}, {80, 80},
                             &holder);
            auto& t = g.addComponent<eng::Toggle>();
            t.isOn = false;
            t.setGroup(group);
            const std::string name = g.name();
            // The name is captured by value because the listener outlives this pass of the loop.
            t.onValueChanged.addListener(
                [this, name](const eng::Arg& v) { changes.push_back(name + (std::get<bool>(v) ? "=on" : "=off")); });
            toggles.push_back(&t);
        }
    }
    // Press and release each get their own frame, at the same point. The index must be 0 to 2; it
    // isn't checked.
    void click(int i) {
        glm::vec2 p =
            toggles[static_cast<std::size_t>(i)]->gameObject().getComponent<eng::RectTransform>()->screenCenter();
        engine.input().queueTouchDown(0, p);
        frame();
        engine.input().queueTouchUp(0, p);
        frame();
    }
    std::vector<bool> state() const {
        std::vector<bool> s;
        for (auto* t : toggles) s.push_back(t->isOn);
        return s;
    }
    eng::ToggleGroup* group = nullptr;
    std::vector<eng::Toggle*> toggles;
    std::vector<std::string> changes;
};

TEST_F(Toggles, OneIsOnAtATime) {
    frame(); // the group's first frame switches the first toggle on
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(changes, (std::vector<std::string>{"0=on"}));
    changes.clear();

    // The old toggle reports off before the new one reports on, so a listener never hears of two
    // on at once.
    click(2);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(changes, (std::vector<std::string>{"0=off", "2=on"}));
    EXPECT_EQ(group->firstActiveToggle(), toggles[2]);
    changes.clear();

    click(2); // the one that is on cannot be clicked off
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(changes.empty());

    toggles[1]->setIsOn(true); // from code, the same rule
    EXPECT_EQ(state(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(changes, (std::vector<std::string>{"2=off", "1=on"}));
    changes.clear();

    // With this set, a click on the toggle that is on may leave the group with none on.
    group->allowSwitchOff = true;
    click(1);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(group->firstActiveToggle(), nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"1=off"}));
}

TEST_F(Toggles, HiddenTogglesLeaveTheGroupAndLateComersDoNotTakeOver) {
    frame();
    toggles[0]->gameObject().setActive(false);
    // The count drops at once, with no frame in between.
    EXPECT_EQ(group->toggles().size(), 2u);
    EXPECT_FALSE(group->anyTogglesOn()); // the one that was on is hidden
    toggles[2]->setIsOn(true);
    toggles[0]->gameObject().setActive(true);
    // Toggle 0 was on when hidden, yet comes back off because toggle 2 took its place meanwhile.
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group->activeToggles().size(), 1u);

    // A click on a non-interactable toggle does nothing.
    toggles[1]->interactable = false;
    click(1);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));
}

} // namespace
