/*
 * Tests calls scheduled on a component by method name or by member pointer. The fixture puts one
 * Recorder labelled "car" in a fresh scene, and run() advances the engine in 1/60 s frames. Calls
 * are observed through the shared trace, where fired() counts the entries the scheduled method
 * leaves.
 */
#include "support/Recorder.hpp"

#include <gtest/gtest.h>

using test::Recorder;
using test::trace;

namespace {

class DelayedCalls : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        trace().clear();
        auto& g = engine.resetScene().createObject("Car");
        rec = &g.addComponent<Recorder>();
        rec->label = "car";
        // Adding the component has already recorded its first hooks, so the trace is emptied again
        // before the test body.
        trace().clear();
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.95 s gives 57 frames and 0.1 s gives 6.
        int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    int fired() const { return static_cast<int>(std::count(trace().begin(), trace().end(), "car.UndoingResets")); }
    eng::Engine engine;
    Recorder* rec = nullptr;
};

TEST_F(DelayedCalls, ByNameFiresAfterItsDelayOfGameTime) {
    rec->invoke("UndoingResets", 1.0f);
    EXPECT_TRUE(rec->isInvoking("UndoingResets"));
    run(0.95);
    EXPECT_EQ(fired(), 0);
    run(0.1);
    EXPECT_EQ(fired(), 1);
    EXPECT_FALSE(rec->isInvoking());
}

TEST_F(DelayedCalls, SlowMotionSlowsThem) {
    engine.time().timeScale = 0.2f;
    rec->invoke("UndoingResets", 1.0f);
    // At scale 0.2, 4.9 s of real time is 0.98 s of game time, just short of the delay. The next
    // 0.2 s brings it to 1.02 s.
    run(4.9);
    EXPECT_EQ(fired(), 0);
    run(0.2);
    EXPECT_EQ(fired(), 1);
}

TEST_F(DelayedCalls, ByMemberPointerAndRepeating) {
    rec->invoke(&Recorder::UndoingResets, 0.5f, 0.5f);
    // The first call comes at 0.5 s and the repeats at 1.0 s and 1.5 s, which makes three by 1.55
    // s.
    run(1.55);
    EXPECT_EQ(fired(), 3);
    rec->cancelInvoke();
    run(1.0);
    EXPECT_EQ(fired(), 3);
}

TEST_F(DelayedCalls, FireWhileInactiveButNeverAfterDestroy) {
    rec->invoke("UndoingResets", 0.5f);
    rec->gameObject().setActive(false);
    run(0.6);
    EXPECT_EQ(fired(), 1);

    rec->gameObject().setActive(true);
    rec->invoke("UndoingResets", 0.5f);
    engine.destroy(rec->gameObject());
    run(1.0);
    EXPECT_EQ(fired(), 1);
}

TEST_F(DelayedCalls, CancelByNameLeavesOthers) {
    rec->invoke("UndoingResets", 0.5f);
    rec->invoke("GoForward", 0.5f);
    rec->cancelInvoke("UndoingResets");
    EXPECT_FALSE(rec->isInvoking("UndoingResets"));
    EXPECT_TRUE(rec->isInvoking("GoForward"));
    run(1.0);
    EXPECT_EQ(fired(), 0);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "car.GoForward"), 1);
}

TEST_F(DelayedCalls, UnknownMethodIsLoggedNotFatal) {
    rec->invoke("NoSuchMethod", 0.1f);
    run(0.2);
    EXPECT_TRUE(eng::Log::contains("has no method \"NoSuchMethod\""));
}

} // namespace
