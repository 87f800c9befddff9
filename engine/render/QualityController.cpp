#include "engine/render/QualityController.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kAimBelow = 0.9; ///< a step down aims at this share of the budget
}

PictureDetail pictureDetailFor(float scale) {
    if (scale > 0.8f) return {scale, 1.0f, 0.0f};
    if (scale > 0.55f) return {scale, 1.5f, 60.0f};
    return {scale, 2.5f, 30.0f};
}

void QualityController::setBudget(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) settings_.budgetSeconds = seconds;
}

void QualityController::reset(float scale, double now) {
    scale_ = std::clamp(scale, settings_.floor, 1.0f);
    window_.clear();
    windowStart_ = std::isfinite(now) ? now : -1.0;
    lastDrop_ = -1e9;
    lastMedian_ = 0.0;
}

bool QualityController::addFrame(double workSeconds, double now) {
    if (!std::isfinite(workSeconds) || workSeconds < 0.0 || !std::isfinite(now)) return false;
    if (windowStart_ < 0.0) windowStart_ = now;
    window_.push_back(workSeconds);
    if (now - windowStart_ < settings_.windowSeconds - 1e-9) return false;

    const auto mid = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
    std::nth_element(window_.begin(), mid, window_.end());
    lastMedian_ = *mid;
    window_.clear();
    windowStart_ = now;

    const float before = scale_;
    if (lastMedian_ > settings_.budgetSeconds) {
        // The world's cost goes with its pixels, the square of the scale: aim under the
        // budget at once, on the grid of steps, at least one step down.
        const double aim = scale_ * std::sqrt(kAimBelow * settings_.budgetSeconds / lastMedian_);
        const double steps = std::max(1.0, std::ceil((scale_ - aim) / settings_.step - 1e-6));
        scale_ = std::max(settings_.floor, scale_ - static_cast<float>(steps) * settings_.step);
        if (scale_ != before) lastDrop_ = now;
    } else if (lastMedian_ < settings_.budgetSeconds * settings_.raiseBelow &&
               now - lastDrop_ >= settings_.raiseHoldSeconds) {
        scale_ = std::min(1.0f, scale_ + settings_.step);
    }
    return scale_ != before;
}

} // namespace eng
