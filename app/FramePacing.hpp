#pragma once

#include "engine/render/QualityController.hpp"

#include <chrono>

namespace eng {
class Graphics;
}

namespace app {

/// The player's picture settings applied to a window: the frame cap (30, 60 or
/// uncapped) by waiting out the rest of each frame's budget, and the picture quality:
/// High, Medium and Low fix the world's render scale (1, 0.75, 0.5) and the detail of
/// distant shapes and shadows; Auto lets the quality controller move the scale to hold
/// the cap's budget. The settings are read again twice a second, so a change in the
/// settings panel applies at once.
class FramePacing {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacing(eng::Graphics& graphics) : graphics_(graphics) {}

    /// Call with each frame's start and end (its work: the engine's frame, drawing and
    /// the swap); waits until the cap allows the next frame.
    void afterFrame(Clock::time_point start, Clock::time_point end);

    const eng::QualityController& controller() const { return auto_; }

private:
    void readSettings(double now);
    void apply(float scale);

    eng::Graphics& graphics_;
    eng::QualityController auto_;
    int quality_ = -1;
    int cap_ = -1;
    double nextRead_ = 0.0;
    Clock::time_point origin_ = Clock::now();
    Clock::time_point deadline_ = Clock::now();
};

} // namespace app
