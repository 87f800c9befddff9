#pragma once

#include <cstddef>
#include <vector>

namespace eng {

/// How much of the picture a quality level draws: the world's render scale, how much
/// sooner distant round shapes lose segments (Renderer::setDetail) and how far ahead blob
/// shadows reach (0: everywhere).
struct PictureDetail {
    float scale = 1.0f;
    float lodBias = 1.0f;
    float shadowDistance = 0.0f;
};
/// The detail that goes with a render scale: full at 1 (High), less from 0.75 (Medium)
/// and least from 0.5 (Low); "Auto" takes the detail of the scale it is at.
PictureDetail pictureDetailFor(float scale);

/// Picture quality that holds the frame budget ("Auto"): fed the time each frame's work
/// took, it lowers the world's render scale when the median frame of the last second is
/// over the budget and raises it again once the median has clear headroom. Down it goes
/// as far as the overshoot says at once (the cost follows the pixels, the square of the
/// scale, aiming at 90 % of the budget, on a grid of `step`), up one step at a time. Each
/// judgement waits for a full second of frames at the current scale, and a step up needs
/// the median under `raiseBelow` of the budget (and no step down in the last
/// `raiseHoldSeconds`), so the scale does not flicker between two values. Never below
/// `floor`, never above 1. Pure arithmetic: no clock, no GL.
class QualityController {
public:
    struct Settings {
        double budgetSeconds = 1.0 / 60.0; ///< the frame cap's budget
        float floor = 0.5f;
        float step = 0.125f;
        double windowSeconds = 1.0;    ///< frames judged together
        double raiseBelow = 0.7;       ///< share of the budget the median must stay under to step up
        double raiseHoldSeconds = 3.0; ///< after a step down, no step up for this long
    };

    QualityController() = default;
    explicit QualityController(Settings s) : settings_(s) {}

    void setBudget(double seconds);
    const Settings& settings() const { return settings_; }

    /// One frame that took `workSeconds` (its work, not the cap's wait), at real time `now`;
    /// true when the scale changed.
    bool addFrame(double workSeconds, double now);
    float scale() const { return scale_; }
    /// Starts over at this scale (a change of setting), the first second of frames counted
    /// from `now` (else from the first frame fed).
    void reset(float scale = 1.0f, double now = -1.0);
    /// The median of the last window judged, 0 before the first.
    double lastMedian() const { return lastMedian_; }

private:
    Settings settings_;
    float scale_ = 1.0f;
    std::vector<double> window_;
    double windowStart_ = -1.0;
    double lastDrop_ = -1e9;
    double lastMedian_ = 0.0;
};

} // namespace eng
