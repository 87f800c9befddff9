/*
 * Drives eng::Input with hand-queued key and touch changes and reads back the state it reports.
 * Changes are queued first, beginFrame then takes them in with a step in seconds, and the getters
 * show that frame. One Input lives through a whole test, so later expectations build on what
 * earlier frames left behind.
 */
#include "engine/input/Input.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Input, KeysReportPressHoldAndRelease) {
    eng::Input in;
    in.queueKey(eng::Key::Space, true);
    in.beginFrame(1 / 60.f);
    EXPECT_TRUE(in.getKeyDown(eng::Key::Space));
    EXPECT_TRUE(in.getButton("Jump"));
    in.beginFrame(1 / 60.f);
    EXPECT_FALSE(in.getKeyDown(eng::Key::Space));
    EXPECT_TRUE(in.getKey(eng::Key::Space));
    in.queueKey(eng::Key::Space, false);
    in.beginFrame(1 / 60.f);
    EXPECT_TRUE(in.getKeyUp(eng::Key::Space));
    EXPECT_FALSE(in.getKey(eng::Key::Space));
}

TEST(Input, AxesEaseTowardTheKeysAndSnapWhenReversing) {
    eng::Input in;
    in.queueKey(eng::Key::W, true);
    in.beginFrame(0.1f);
    EXPECT_NEAR(in.getAxis("Vertical"), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), 1.0f);
    // Six steps of 0.1 s at 3 units per second would give 1.8, so this also shows the axis
    // stopping at 1.
    for (int i = 0; i < 5; ++i) in.beginFrame(0.1f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f);
    in.queueKey(eng::Key::W, false);
    in.queueKey(eng::Key::Down, true);
    // Plain easing from 1.0 would give 0.7 here; the reversal drops to zero first and then eases
    // by 0.3.
    in.beginFrame(0.1f);
    EXPECT_NEAR(in.getAxis("Vertical"), -0.3f, 1e-5f); // through zero at once
    in.queueKey(eng::Key::Down, false);
    in.queueKey(eng::Key::Left, true);
    // A 0.2 s step covers 0.6: Vertical returns from -0.3 and stops at 0 instead of passing it.
    in.beginFrame(0.2f);
    EXPECT_NEAR(in.getAxis("Vertical"), 0.0f, 1e-5f);
    EXPECT_NEAR(in.getAxis("Horizontal"), -0.6f, 1e-5f);
    EXPECT_EQ(in.getAxis("Sideways"), 0.0f);
}

TEST(Input, TouchesGoThroughTheirPhases) {
    eng::Input in;
    in.queueTouchDown(3, {10, 10});
    in.queueTouchDown(4, {50, 50});
    in.beginFrame(0.016f);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(3)->phase, eng::TouchPhase::Began);
    in.queueTouchMove(3, {15, 12});
    in.beginFrame(0.016f);
    EXPECT_EQ(in.touch(3)->phase, eng::TouchPhase::Moved);
    EXPECT_EQ(in.touch(3)->deltaPosition, glm::vec2(5, 2));
    EXPECT_EQ(in.touch(4)->phase, eng::TouchPhase::Stationary);
    in.queueTouchUp(3, {15, 12});
    in.beginFrame(0.016f);
    EXPECT_EQ(in.touch(3)->phase, eng::TouchPhase::Ended);
    // An ended touch can be read for one frame; this call drops it.
    in.beginFrame(0.016f);
    EXPECT_EQ(in.touch(3), nullptr);
    EXPECT_EQ(in.touchCount(), 1);
    // Down and up within one frame: Began now, Ended on the next frame.
    in.queueTouchDown(7, {1, 1});
    in.queueTouchUp(7, {1, 1});
    in.beginFrame(0.016f);
    ASSERT_NE(in.touch(7), nullptr);
    EXPECT_EQ(in.touch(7)->phase, eng::TouchPhase::Began);
    in.beginFrame(0.016f);
    EXPECT_EQ(in.touch(7)->phase, eng::TouchPhase::Ended);
    EXPECT_EQ(eng::keyFromName("space"), eng::Key::Space);
    EXPECT_EQ(eng::keyFromName("Hyper"), eng::Key::Unknown);
}

} // namespace
