// The "Auto" picture quality on made-up frame times: one judgement per second of frames.
#include "engine/render/QualityController.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr double kBudget = 1.0 / 60.0;

/// Feeds `seconds` of frames that each took `ms`, 60 a second; the scale after each second.
std::vector<float> run(eng::QualityController& q, double& now, double ms, int seconds) {
    std::vector<float> scales;
    for (int s = 0; s < seconds; ++s) {
        for (int f = 0; f < 60; ++f) {
            now += 1.0 / 60.0;
            q.addFrame(ms / 1000.0, now);
        }
        scales.push_back(q.scale());
    }
    return scales;
}

TEST(QualityController, StepsDownOverBudgetToTheFloorAndBackUpWithHeadroom) {
    eng::QualityController q;
    q.setBudget(kBudget);
    q.reset(1.0f, 0.0);
    double now = 0.0;
    // 25 ms frames against 16.7: down as far as the overshoot says (to 0.75), and on as
    // long as the frames stay slow, never below 0.5.
    EXPECT_EQ(run(q, now, 25.0, 4), (std::vector<float>{0.75f, 0.5f, 0.5f, 0.5f}));
    // 8 ms frames (under 70 % of the budget): once 3 s have passed since the last step down,
    // back up a step a second, to 1 and no further.
    EXPECT_EQ(run(q, now, 8.0, 6), (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.0f}));
}

TEST(QualityController, HoldsBetweenTheThresholdsAndWaitsBeforeRaisingAgain) {
    eng::QualityController q;
    q.setBudget(kBudget);
    q.reset(1.0f, 0.0);
    double now = 0.0;
    run(q, now, 17.5, 1); // just over: one step down
    ASSERT_EQ(q.scale(), 0.875f);
    // 14 ms: within budget but without headroom: the scale stays.
    EXPECT_EQ(run(q, now, 14.0, 4), (std::vector<float>(4, 0.875f)));
    // Fast again right after a step down: no step up within 3 s of it.
    run(q, now, 17.5, 1);
    ASSERT_EQ(q.scale(), 0.75f);
    EXPECT_EQ(run(q, now, 5.0, 4), (std::vector<float>{0.75f, 0.75f, 0.875f, 1.0f}));
}

TEST(QualityController, JudgesTheMedianSoSpikesDoNotCount) {
    eng::QualityController q;
    q.setBudget(kBudget);
    q.reset(1.0f, 0.0);
    double now = 0.0;
    for (int f = 0; f < 60; ++f) {
        now += 1.0 / 60.0;
        q.addFrame(f % 3 == 0 ? 0.100 : 0.010, now); // a third of the frames very slow
    }
    EXPECT_EQ(q.scale(), 1.0f);
    EXPECT_NEAR(q.lastMedian(), 0.010, 1e-12);
    EXPECT_FALSE(q.addFrame(-1.0, now + 2.0)); // a broken sample is ignored
    EXPECT_FALSE(q.addFrame(0.5, std::numeric_limits<double>::quiet_NaN()));
}

} // namespace
