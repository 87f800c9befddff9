/*
 * Checks how a frame's duration turns into hook calls. StepCounter counts its fixed, per-frame and
 * late hooks and can log their order; the tests feed chosen durations to Engine::frame and compare
 * the counts with the 0.02 s fixed step.
 */
#include "engine/runtime/Engine.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct StepCounter : eng::Component {
    int steps = 0, frames = 0, lates = 0;
    float lastFixedDelta = 0;
    // Points at a vector owned by the test; while it is null the hooks only count.
    std::vector<std::string>* order = nullptr;
    void fixedUpdate() override {
        ++steps;
        // Inside a fixed step, deltaTime is expected to read the step length, 0.02, and not the
        // frame's scaled delta.
        lastFixedDelta = engine().time().deltaTime;
        if (order) order->push_back("fixed");
    }
    void update() override {
        ++frames;
        if (order) order->push_back("update");
    }
    void lateUpdate() override {
        ++lates;
        if (order) order->push_back("late");
    }
};

TEST(FrameLoop, FixedStepsFollowScaledGameTime) {
    struct Case {
        float scale;
        int expectedSteps;
    } cases[] = {{1.0f, 50}, {0.2f, 10}, {0.0f, 0}, {2.0f, 100}};
    // Each case plays one real second, so the step count is scale / 0.02: a scale of 0.2 gives 10
    // steps. The 60 frame hooks do not depend on the scale.
    for (const Case& c : cases) {
        eng::Engine e;
        auto& counter = e.resetScene().createObject("S").addComponent<StepCounter>();
        e.time().timeScale = c.scale;
        for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
        EXPECT_EQ(counter.steps, c.expectedSteps) << "time scale " << c.scale;
        EXPECT_EQ(counter.frames, 60);
        EXPECT_NEAR(e.time().time, 1.0 * c.scale, 1e-9);
        EXPECT_NEAR(e.time().unscaledTime, 1.0, 1e-9);
        EXPECT_NEAR(e.time().deltaTime, c.scale / 60.0f, 1e-6f);
        EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0f / 60.0f, 1e-6f);
        // At scale 0 no fixed step runs, so there is no delta to compare.
        if (c.expectedSteps) {
            EXPECT_FLOAT_EQ(counter.lastFixedDelta, 0.02f);
        }
    }
}

TEST(FrameLoop, HooksRunInFrameOrder) {
    eng::Engine e;
    std::vector<std::string> order;
    auto& counter = e.resetScene().createObject("S").addComponent<StepCounter>();
    counter.order = &order;
    e.frame(0.05); // two fixed steps and one frame
    EXPECT_EQ(order, (std::vector<std::string>{"fixed", "fixed", "update", "late"}));
}

TEST(FrameLoop, LongFramesFeedAtMostTheMaximumIntoFixedSteps) {
    eng::Engine e;
    auto& counter = e.resetScene().createObject("S").addComponent<StepCounter>();
    e.frame(1.0);                // a stall
    EXPECT_EQ(counter.steps, 5); // 0.1 s of game time at most
}

} // namespace
