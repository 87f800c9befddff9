#pragma once

namespace eng {

/// Easing curves: map the linear progress of a tween (0..1) to the eased progress.
/// Every curve gives exactly 0 at 0 and exactly 1 at 1; back and elastic overshoot in between.
enum class Ease : unsigned char {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The eased progress at `t`; t is clamped to 0..1 (NaN counts as 0).
float ease(Ease curve, float t);

/// "Linear", "InSine", ... "InOutBounce" (the names scene files use).
const char* easeName(Ease curve);

/// sin(x) for x in [0, pi/2]: a near-minimax odd polynomial, within 1.2e-7 of the true value,
/// exactly 0 at 0 and 1 at pi/2 (as a float), never above 1. Several times cheaper than
/// std::sin, which must be ready for any argument; the sine curves and axis rotations reduce
/// to this quarter.
inline float sinQuarterTurn(float x) {
    const float z = x * x;
    const float s = x + x * z * (-0.166666567f + z * (0.00833299663f + z * (-0.000198051013f + z * 2.5975e-6f)));
    return s < 1.0f ? s : 1.0f;
}

} // namespace eng
