#include "engine/tween/Ease.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using eng::Ease;

// The sine curves run on a polynomial of their own: it must stay on the textbook curves,
// never leave 0..1 and never turn back by more than a rounding step, all the way along.
TEST(TweenEaseSine, FollowsTheTextbookCurvesWithinRounding) {
    constexpr double kPi = std::numbers::pi;
    struct Case {
        Ease e;
        double (*reference)(double);
    } cases[] = {
        {Ease::InSine, [](double t) { return 1.0 - std::cos(t * kPi / 2.0); }},
        {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2.0); }},
        {Ease::InOutSine, [](double t) { return (1.0 - std::cos(kPi * t)) / 2.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(eng::easeName(c.e));
        float previous = 0.0f;
        for (int k = 0; k <= 20000; ++k) {
            const float t = static_cast<float>(k) / 20000.0f;
            const float v = eng::ease(c.e, t);
            ASSERT_NEAR(v, c.reference(t), 4e-7) << t;
            ASSERT_GE(v, previous - 1.2e-7f) << t;
            ASSERT_LE(v, 1.0f) << t;
            previous = std::max(previous, v);
        }
    }
}

TEST(TweenEaseSine, QuarterTurnSineIsExactAtItsEnds) {
    EXPECT_EQ(eng::sinQuarterTurn(0.0f), 0.0f);
    EXPECT_EQ(eng::sinQuarterTurn(std::numbers::pi_v<float> / 2.0f), 1.0f);
    EXPECT_NEAR(eng::sinQuarterTurn(1e-6f), 1e-6f, 1e-12f); // no lift off zero
    double worst = 0.0;
    for (int k = 0; k <= 100000; ++k) {
        const float x = std::numbers::pi_v<float> / 2.0f * static_cast<float>(k) / 100000.0f;
        const double error = static_cast<double>(eng::sinQuarterTurn(x)) - std::sin(static_cast<double>(x));
        worst = std::max(worst, std::abs(error));
        ASSERT_LE(eng::sinQuarterTurn(x), 1.0f);
    }
    EXPECT_LT(worst, 2e-7);
}

} // namespace
