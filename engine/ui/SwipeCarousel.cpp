// The carousel's position is measured in indices. While a finger drags, the position is
// where the finger puts it (softened past the ends); otherwise it closes in on the current
// index exponentially, which reads as a glide that slows as it arrives.

#include "engine/ui/SwipeCarousel.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// A finger that moves less than this many pixels taps instead of dragging.
constexpr float kTapSlop = 12.0f;
// How quickly the release speed follows the finger (seconds of smoothing).
constexpr float kVelocitySmoothing = 0.05f;
} // namespace

void SwipeCarousel::reflect(TypeBuilder<SwipeCarousel>& t) {
    t.field("currentIndex", &SwipeCarousel::currentIndex)
        .field("maxIndex", &SwipeCarousel::maxIndex)
        .field("startIndex", &SwipeCarousel::startIndex)
        .field("stepWidth", &SwipeCarousel::stepWidth)
        .field("dragArea", &SwipeCarousel::dragArea)
        .field("edgeTaps", &SwipeCarousel::edgeTaps)
        .field("edgeFraction", &SwipeCarousel::edgeFraction)
        .field("glideSpeed", &SwipeCarousel::glideSpeed)
        .field("flickSpeed", &SwipeCarousel::flickSpeed)
        .field("overscroll", &SwipeCarousel::overscroll)
        .method<&SwipeCarousel::setup>("Setup")
        .method<&SwipeCarousel::next>("Next")
        .method<&SwipeCarousel::previous>("Previous");
}

void SwipeCarousel::awake() { setup(); }

void SwipeCarousel::setup() {
    maxIndex = std::max(0, maxIndex);
    currentIndex = std::clamp(startIndex, 0, maxIndex);
    smoothed_ = static_cast<float>(currentIndex);
    finger_ = -1;
    velocity_ = 0.0f;
}

Rect SwipeCarousel::area() const {
    Rect a = dragArea;
    const glm::vec2 screen = engine().input().screenSize();
    if (a.width <= 0.0f || a.height <= 0.0f) a = {0.0f, 0.0f, screen.x, screen.y};
    return a;
}

void SwipeCarousel::clampIndex() {
    maxIndex = std::max(0, maxIndex);
    currentIndex = std::clamp(currentIndex, 0, maxIndex);
}

void SwipeCarousel::update() {
    const float dt = engine().time().unscaledDeltaTime;
    const Input& in = engine().input();
    const float step = stepWidth > 0.0f ? stepWidth : 1.0f;
    clampIndex();

    if (finger_ < 0) {
        const Rect a = area();
        for (const Touch& t : in.touches()) {
            if (t.phase != TouchPhase::Began || !a.contains(t.position)) continue;
            finger_ = t.fingerId;
            downX_ = t.position.x;
            downPos_ = smoothed_;
            velocity_ = 0.0f;
            travel_ = 0.0f;
            break;
        }
    }

    if (finger_ >= 0) {
        const Touch* t = in.touch(finger_);
        if (!t) { // the input forgot the finger: settle where we are
            finger_ = -1;
            currentIndex = static_cast<int>(std::lround(smoothed_));
            clampIndex();
            return;
        }
        travel_ = std::max(travel_, std::abs(t->position.x - downX_));
        float pos = downPos_ - (t->position.x - downX_) / step;
        // Past either end the row follows the finger ever more reluctantly.
        const float hi = static_cast<float>(maxIndex);
        auto soften = [&](float over) { return overscroll > 0.0f ? overscroll * over / (over + overscroll) : 0.0f; };
        if (pos < 0.0f) pos = -soften(-pos);
        else if (pos > hi) pos = hi + soften(pos - hi);
        if (dt > 0.0f) {
            const float v = (pos - smoothed_) / dt;
            const float k = 1.0f - std::exp(-dt / kVelocitySmoothing);
            velocity_ += (v - velocity_) * k;
        }
        smoothed_ = pos;

        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) {
            finger_ = -1;
            const bool cancelled = t->phase == TouchPhase::Cancelled;
            if (travel_ < kTapSlop) {
                const Rect a = area();
                const float rel = a.width > 0.0f ? (t->position.x - a.x) / a.width : 0.5f;
                if (edgeTaps && !cancelled) {
                    if (rel < edgeFraction) --currentIndex;
                    else if (rel > 1.0f - edgeFraction) ++currentIndex;
                }
            } else {
                int target = static_cast<int>(std::lround(smoothed_));
                const int from = static_cast<int>(std::lround(downPos_));
                if (!cancelled && std::abs(velocity_) >= flickSpeed && target == from)
                    target += velocity_ > 0.0f ? 1 : -1;
                currentIndex = target;
            }
            clampIndex();
        }
        return;
    }

    const float goal = static_cast<float>(currentIndex);
    const float diff = goal - smoothed_;
    if (std::abs(diff) < 1e-3f) {
        smoothed_ = goal;
        return;
    }
    smoothed_ += diff * (1.0f - std::exp(-std::max(glideSpeed, 0.0f) * dt));
}

} // namespace eng
