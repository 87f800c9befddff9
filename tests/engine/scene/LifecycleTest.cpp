/*
 * Tests when components get their hooks as objects are loaded, activated, disabled, destroyed and
 * carried across scenes. Recorder components append "label.hook" to a shared trace, and the tests
 * compare it with the exact expected order. Changes in activation act at once, while destruction
 * and scene switches wait for the end of a frame, so many tests look both before and after calling
 * frame().
 */
#include "support/Recorder.hpp"

#include <gtest/gtest.h>

using test::Recorder;
using test::trace;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        // The trace is shared between tests, so entries from an earlier one are dropped first.
        trace().clear();
    }
    eng::Engine engine;
};

// B is on an inactive object and C2 is a disabled component on an active one. The two states
// behave differently: C2 gets awake on load, B gets nothing until it is activated.
const char* kScene = R"({
  "objects": [
    { "name": "A", "components": [ { "type": "Recorder", "label": "A" } ],
      "children": [
        { "name": "B", "active": false, "components": [ { "type": "Recorder", "label": "B" } ] },
        { "name": "C", "components": [ { "type": "Recorder", "label": "C1" }, { "type": "Recorder", "label": "C2", "enabled": false } ] }
      ] },
    { "name": "D", "components": [ { "type": "Recorder", "label": "D" } ] }
  ]
})";

TEST_F(Lifecycle, LoadRunsCreatedThenEnabledInFileOrderAndStartBeforeFirstFrame) {
    ASSERT_TRUE(engine.loadSceneFromJson(kScene));
    // Inactive B and disabled C2: no hooks yet (C2 is created, not enabled).
    std::vector<std::string> expected = {"A.awake",  "A.enable", "C1.awake", "C1.enable",
                                         "C2.awake", "D.awake",  "D.enable"};
    EXPECT_EQ(trace(), expected);
    trace().clear();
    engine.frame(1.0 / 60);
    expected = {"A.start", "C1.start", "D.start", "A.update", "C1.update", "D.update"};
    EXPECT_EQ(trace(), expected);
}

TEST_F(Lifecycle, ActivationAndDeactivationFollowTheHierarchy) {
    ASSERT_TRUE(engine.loadSceneFromJson(kScene));
    engine.frame(1.0 / 60);
    trace().clear();
    eng::GameObject* a = engine.scene().find("A");
    eng::GameObject* b = engine.scene().find("A/B", true);
    ASSERT_TRUE(a && b);
    b->setActive(true);
    EXPECT_EQ(trace(), (std::vector<std::string>{"B.awake", "B.enable"}));
    trace().clear();
    a->setActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_TRUE(b->activeSelf());
    // C2 is missing because it was disabled already, and a component that was not enabled gets no
    // disable hook.
    EXPECT_EQ(trace(), (std::vector<std::string>{"A.disable", "B.disable", "C1.disable"}));
    trace().clear();
    a->setActive(true); // created runs only once
    EXPECT_EQ(trace(), (std::vector<std::string>{"A.enable", "B.enable", "C1.enable"}));
    trace().clear();
    engine.frame(1.0 / 60);
    // A, C1 and D are active as well but had their first update recorded in the earlier frame. The
    // trace does not repeat updates; later ones show in the updates counter.
    EXPECT_EQ(trace(), (std::vector<std::string>{"B.start", "B.update"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameHooksUntilEnabled) {
    ASSERT_TRUE(engine.loadSceneFromJson(kScene));
    // Index 1 is C2: the list includes disabled components and keeps the scene's order.
    auto* c2 = engine.scene().find("C")->getComponents<Recorder>()[1];
    engine.frame(1.0 / 60);
    EXPECT_EQ(c2->updates, 0);
    c2->setEnabled(true);
    engine.frame(1.0 / 60);
    EXPECT_EQ(c2->updates, 1);
    c2->setEnabled(false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(c2->updates, 1);
}

TEST_F(Lifecycle, DestroyIsDeferredToFrameEndAndRunsDisabledThenDestroyed) {
    ASSERT_TRUE(engine.loadSceneFromJson(kScene));
    engine.frame(1.0 / 60);
    trace().clear();
    eng::GameObject* a = engine.scene().find("A");
    // A Ref turns false once its object is gone, so it can be tested after the destruction where
    // the raw pointer could not.
    eng::Ref<eng::GameObject> ref(a);
    eng::Ref<eng::GameObject> child(engine.scene().find("A/C"));
    engine.destroy(*a);
    EXPECT_TRUE(ref); // still there until the frame ends
    EXPECT_TRUE(trace().empty());
    engine.frame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    // The disable hooks of the whole subtree come before the first destroy hook. C2 was awake but
    // disabled, so it gets destroy alone; B was never awake and gets neither.
    std::vector<std::string> expected = {"A.disable", "C1.disable", "A.destroy", "C1.destroy", "C2.destroy"};
    EXPECT_EQ(trace(), expected);
    EXPECT_EQ(engine.scene().roots().size(), 1u);
}

TEST_F(Lifecycle, DestroyAfterADelayWaitsForGameTime) {
    auto& g = engine.resetScene().createObject("Temp");
    eng::Ref<eng::GameObject> ref(&g);
    engine.destroy(g, 0.5f);
    // 29 frames are about 0.483 s, short of the delay. The two frames that follow pass 0.5 s with
    // one to spare for rounding.
    for (int i = 0; i < 29; ++i) engine.frame(1.0 / 60);
    EXPECT_TRUE(ref);
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, RuntimeAddedComponentAndObjectRunTheirHooksAtOnce) {
    auto& g = engine.resetScene().createObject("Runtime");
    auto& r = g.addComponent<Recorder>();
    r.label = "R";
    EXPECT_EQ(trace(), (std::vector<std::string>{".awake", ".enable"})); // label set after awake
    engine.frame(1.0 / 60);
    EXPECT_EQ(r.updates, 1);
}

TEST_F(Lifecycle, GetComponentSearchesSelfParentsAndChildren) {
    ASSERT_TRUE(engine.loadSceneFromJson(kScene));
    eng::GameObject* c = engine.scene().find("A/C");
    eng::GameObject* a = engine.scene().find("A");
    // The parent search starts at the object itself, so C finds its own C1 before A's component.
    EXPECT_EQ(c->getComponentInParent<Recorder>()->label, "C1");
    EXPECT_EQ(engine.scene().find("A/B", true)->getComponentInParent<Recorder>()->label, "B");
    EXPECT_EQ(a->getComponentInChildren<Recorder>()->label, "A");
    // The three are A, C1 and C2: a disabled component still counts, while one on an inactive
    // object does not.
    EXPECT_EQ(a->getComponentsInChildren<Recorder>().size(), 3u);     // B inactive is skipped
    EXPECT_EQ(a->getComponentsInChildren<Recorder>(true).size(), 4u); // unless asked for
    EXPECT_EQ(a->getComponent("Recorder"), a->getComponent<Recorder>());
    EXPECT_EQ(engine.find("B"), nullptr); // find skips inactive objects
    EXPECT_EQ(engine.find("A/C"), c);
}

TEST_F(Lifecycle, SurvivingObjectsCarryOverSceneLoads) {
    auto content = eng::Content::inMemory();
    content->addScene(
        "One",
        eng::Json::parse(
            R"({"objects":[{"name":"Keeper","components":[{"type":"Recorder","label":"K"}]},{"name":"Local"}]})"));
    content->addScene("Two", eng::Json::parse(R"({"objects":[{"name":"Other"}]})"));
    // This test needs an engine built on its own content, so the fixture's engine is not used.
    eng::Engine e(content);
    ASSERT_TRUE(e.loadScene("One"));
    e.frame(1.0 / 60);
    EXPECT_EQ(e.scene().name(), "One");
    eng::GameObject* keeper = e.find("Keeper");
    e.dontDestroyOnLoad(*keeper);
    trace().clear();
    // Loads by index, counted from 0 in the order the scenes were added, so 1 is Two.
    ASSERT_TRUE(e.loadScene(1));
    EXPECT_EQ(e.scene().name(), "One"); // the switch waits for the end of the frame
    e.frame(1.0 / 60);
    EXPECT_EQ(e.scene().name(), "Two");
    // The same address shows that the object itself was kept and not created anew.
    EXPECT_EQ(e.find("Keeper"), keeper);
    EXPECT_EQ(e.find("Local"), nullptr);
    // The survivor was neither disabled nor destroyed.
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "K.disable"), 0);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "K.destroy"), 0);
}

} // namespace
