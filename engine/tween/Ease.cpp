/*
 * Evaluates the easing curves by formula and gives each its name. ease() settles progress at or
 * beyond either end itself and hands only values strictly between 0 and 1 to curve(), which picks
 * the formula. The formulas lean on that range, since some miss the exact ends and the circular
 * ones need a root of a number that is not negative. Nothing here keeps state, so calls may come
 * in any order.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// The larger constant makes up for the halving in InOutBack, so it too dips about 0.1 below 0 and
// rises as far above 1.
constexpr float kBackInOut = kBack * 1.525f;

float pow2(float x) { return std::exp2(x); }

// Four parabolas of the same steepness, since n is d squared; each later one is shifted to its own
// centre and raised so that neighbours meet at 1. For t = 0.5 the second applies: t becomes about
// -0.0455, giving 0.0156 + 0.75 = 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In, out and in-out of t^p.
float inPow(float t, int p) { return std::pow(t, static_cast<float>(p)); }
float outPow(float t, int p) { return 1.0f - std::pow(1.0f - t, static_cast<float>(p)); }
// The factor 2^(p-1) makes both halves meet at 0.5. With p = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
float inOutPow(float t, int p) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                    : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(p)) / 2.0f;
}

float curve(Ease e, float t) {
    switch (e) {
    case Ease::Linear: return t;
    // 1 - cos(a) = 2 sin^2(a / 2): the same curves, without the loss of 1 - cos near 0.
    case Ease::InSine: {
        const float s = sinQuarterTurn(t * (kPi / 4.0f));
        return 2.0f * s * s;
    }
    case Ease::OutSine: return sinQuarterTurn(t * (kPi / 2.0f));
    case Ease::InOutSine: {
        const float s = sinQuarterTurn(t * (kPi / 2.0f));
        return s * s;
    }
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return inOutPow(t, 2);
    case Ease::InCubic: return inPow(t, 3);
    case Ease::OutCubic: return outPow(t, 3);
    case Ease::InOutCubic: return inOutPow(t, 3);
    case Ease::InQuart: return inPow(t, 4);
    case Ease::OutQuart: return outPow(t, 4);
    case Ease::InOutQuart: return inOutPow(t, 4);
    case Ease::InQuint: return inPow(t, 5);
    case Ease::OutQuint: return outPow(t, 5);
    case Ease::InOutQuint: return inOutPow(t, 5);
    // Near t = 0 this tends to 2^-10, about 0.001, not 0; the exact start comes from ease().
    case Ease::InExpo: return pow2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - pow2(-10.0f * t);
    case Ease::InOutExpo: return t < 0.5f ? pow2(20.0f * t - 10.0f) / 2.0f : (2.0f - pow2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        constexpr float c = kBackInOut;
        if (t < 0.5f) {
            float u = 2.0f * t;
            return u * u * ((c + 1.0f) * u - c) / 2.0f;
        }
        float u = 2.0f * t - 2.0f;
        return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
    }
    case Ease::InElastic: {
        constexpr float c = 2.0f * kPi / 3.0f;
        return -pow2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
        constexpr float c = 2.0f * kPi / 3.0f;
        return pow2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
        // One swing lasts 0.225 of t. At t = 0.5 the sine is -1, so both halves give 0.5 and join
        // without a jump.
        constexpr float c = 2.0f * kPi / 4.5f;
        float s = std::sin((20.0f * t - 11.125f) * c);
        return t < 0.5f ? -(pow2(20.0f * t - 10.0f) * s) / 2.0f : pow2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    return t; // an out-of-range curve number eases linearly
}

// Indexed by the enum's number, so the order must match Ease. A missing entry would still compile
// and leave a null pointer at the end.
constexpr const char* kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

} // namespace

float ease(Ease e, float t) {
    // The ends are exact whatever the formula's rounding; NaN fails both tests and lands on 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return curve(e, t);
}

const char* easeName(Ease e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

} // namespace eng
