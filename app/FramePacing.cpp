/*
 * Turns the player's frame cap and picture quality into vsync, render scale and detail, and paces
 * the loop. After each frame it re-reads the settings when due, lets the quality controller judge
 * the frame's working time under Auto, and only then sleeps, so the wait never counts as work.
 */
#include "app/FramePacing.hpp"

#include "engine/render/Graphics.hpp"
#include "engine/support/Log.hpp"
#include "game/core/Options.hpp"

#include <algorithm>
#include <string>
#include <thread>

namespace app {

namespace {
constexpr float kFixedScale[] = {1.0f, 0.75f, 0.5f}; // High, Medium, Low
constexpr const char* kFixedName[] = {"High", "Medium", "Low"};
constexpr double kReadEvery = 0.5;
} // namespace

void FramePacing::readSettings(double now) {
    nextRead_ = now + kReadEvery;
    const int quality = static_cast<int>(game::options::quality());
    const int cap = game::options::frameCap();
    // Both remembered values start at -1, so the first read applies a cap of 0 too. The cap goes
    // before the quality so that a reset under Auto already has the new budget.
    if (cap != cap_) {
        cap_ = cap;
        graphics_.setVsync(cap_ != 0);
        auto_.setBudget(cap_ == 30 ? 1.0 / 30.0 : 1.0 / 60.0); // uncapped aims at 60
        eng::logInfo("frame cap: {}", cap_ == 0 ? std::string("uncapped") : std::to_string(cap_));
    }
    if (quality == quality_) return;
    quality_ = quality;
    if (quality_ == static_cast<int>(game::options::Quality::Auto)) {
        auto_.reset(graphics_.renderScale(), now);
        apply(auto_.scale());
        eng::logInfo("picture quality: Auto (world at {:.3f})", auto_.scale());
        return;
    }
    // Settings 1, 2 and 3 become indices 0, 1 and 2: 3 gives Low, at 0.5.
    const int level = std::clamp(quality_ - 1, 0, 2);
    apply(kFixedScale[level]);
    eng::logInfo("picture quality: {} (world at {:.2f})", kFixedName[level], kFixedScale[level]);
}

void FramePacing::apply(float scale) {
    const eng::PictureDetail d = eng::pictureDetailFor(scale);
    graphics_.setRenderScale(d.scale);
    graphics_.setDetail(d.lodBias, d.shadowDistance);
}

void FramePacing::afterFrame(Clock::time_point start, Clock::time_point end) {
    const double now = std::chrono::duration<double>(end - origin_).count();
    if (now >= nextRead_) readSettings(now);
    if (quality_ == static_cast<int>(game::options::Quality::Auto) &&
        auto_.addFrame(std::chrono::duration<double>(end - start).count(), now)) {
        apply(auto_.scale());
        eng::logInfo("picture quality Auto: median frame {:.1f} ms, world now at {:.3f}", 1000.0 * auto_.lastMedian(),
                     auto_.scale());
    }
    // Also keeps the division below from seeing zero.
    if (cap_ <= 0) return;
    // The next frame starts a cap's period after this one did, or now if that has passed.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap_));
    deadline_ += period;
    // At 60 the period is about 16.7 ms: a deadline 5 ms behind is kept, so the following frames
    // catch up, while one 40 ms behind restarts at this frame's end.
    if (deadline_ < end - period) deadline_ = end; // far behind: start counting afresh
    if (deadline_ > end) std::this_thread::sleep_until(deadline_);
}

} // namespace app
