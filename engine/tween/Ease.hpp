#pragma once

namespace eng {

/// Easing curves: map the linear progress of a tween (0..1) to the eased progress.
/// Every curve gives exactly 0 at 0 and exactly 1 at 1; back and elastic overshoot in between.
enum class Ease : unsigned char {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The eased progress at `t`; t is clamped to 0..1 (NaN counts as 0).
float ease(Ease curve, float t);

/// "Linear", "InSine", ... "InOutBounce" (the names scene files use).
const char* easeName(Ease curve);

} // namespace eng
