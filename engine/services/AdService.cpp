/*
 * Simulates an ad service: nothing is displayed, but callers get the state changes and events of
 * one. After init(), an interstitial is loaded and then opens and closes within a single call,
 * while a rewarded video counts down in update() until it completes. Listeners learn of progress
 * through raise(). Rewarded availability depends on the mode, on init() and on whether a video is
 * playing, so code that changes one of these calls availabilityChanged() afterwards.
 */
#include "engine/services/AdService.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/services/ServiceAccess.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

AdEvent event(AdEventType type) {
    AdEvent e;
    e.type = type;
    return e;
}

} // namespace

AdService::AdService(std::string_view mode) { setMode(mode); }

// An unknown mode is not ignored: it switches videos off and returns false. A video that is
// already playing runs on in any mode.
bool AdService::setMode(std::string_view mode) {
    bool known = mode == "available" || mode == "unavailable";
    if (!known) logError("ads: unknown mode \"{}\" (available or unavailable); rewarded videos are unavailable", mode);
    available_ = mode == "available";
    availabilityChanged();
    return known;
}

// Applies from the next video on, as a running one counts down its own secondsLeft_. Zero is
// accepted and ends the video at the next update().
void AdService::setVideoSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        logError("ads: video length {} refused; keeping {} s", seconds, videoSeconds_);
        return;
    }
    videoSeconds_ = seconds;
}

// Read when a video completes, so a change made during playback already counts for that video.
void AdService::setReward(int amount, std::string name) {
    rewardAmount_ = amount;
    rewardName_ = std::move(name);
}

bool AdService::validateIntegration() {
    logInfo("ads: integration valid (simulated service, rewarded videos {})", available_ ? "available" : "unavailable");
    return true;
}

bool AdService::init(const std::string& appKey) {
    // Checked before the key, so a repeated call succeeds even with an empty one.
    if (initialised_) {
        logWarning("ads: already initialised");
        return true;
    }
    if (appKey.empty()) {
        logError("ads: no app key configured; the service stays uninitialised");
        return false;
    }
    initialised_ = true;
    logInfo("ads: initialised with the configured app key");
    availabilityChanged();
    return true;
}

int AdService::subscribe(Listener fn) {
    // Ids are not reused, which lets raise() tell by id whether a subscription still exists.
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void AdService::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Subscription& s) { return s.id == id; });
}

void AdService::raise(const AdEvent& e) {
    // A copy, so listeners may subscribe or unsubscribe while it is raised; one that is
    // unsubscribed before its turn is not called.
    auto snapshot = listeners_;
    // A listener added during this loop is not in the copy and first hears the next event.
    for (auto& s : snapshot) {
        bool live =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Subscription& l) { return l.id == s.id; });
        if (live && s.fn) s.fn(e);
    }
}

// Reports changes only, by comparing with the last reported value. That value is stored before
// raise(), so a listener that triggers this again does not cause a repeat.
void AdService::availabilityChanged() {
    bool now = isRewardedVideoAvailable();
    if (now == lastAvailable_) return;
    lastAvailable_ = now;
    AdEvent e;
    e.type = AdEventType::RewardedVideoAvailabilityChanged;
    e.available = now;
    raise(e);
}

bool AdService::loadInterstitial() {
    if (!initialised_) {
        logWarning("ads: interstitial not loaded: the service is not initialised");
        return false;
    }
    if (!interstitialReady_) {
        // Set before the event, so a listener may show the interstitial straight from
        // InterstitialLoaded. Loading again while one is ready succeeds without an event.
        interstitialReady_ = true;
        logInfo("ads: interstitial loaded");
        raise(event(AdEventType::InterstitialLoaded));
    }
    return true;
}

bool AdService::showInterstitial() {
    if (!interstitialReady_) {
        logInfo("ads: no interstitial loaded");
        return false;
    }
    // A simulated interstitial opens and closes at once; it shows nothing.
    interstitialReady_ = false;
    logInfo("ads: interstitial shown");
    raise(event(AdEventType::InterstitialOpened));
    raise(event(AdEventType::InterstitialClosed));
    return true;
}

bool AdService::isRewardedVideoAvailable() const { return available_ && initialised_ && !playing_; }

bool AdService::showRewardedVideo(std::string placement) {
    if (!isRewardedVideoAvailable()) {
        const char* why = !initialised_ ? "the service is not initialised"
                          : playing_    ? "a video is already playing"
                                        : "none available";
        logInfo("ads: rewarded video not shown: {}", why);
        AdEvent e;
        e.type = AdEventType::RewardedVideoShowFailed;
        e.placement = std::move(placement);
        raise(e);
        return false;
    }
    // The state is complete before RewardedVideoOpened goes out, so a listener that tries to show
    // another video is refused, and one that closes this video finds it playing.
    playing_ = true;
    startedThisFrame_ = true;
    secondsLeft_ = videoSeconds_;
    placement_ = std::move(placement);
    logInfo("ads: rewarded video playing ({} s)", videoSeconds_);
    AdEvent e;
    e.type = AdEventType::RewardedVideoOpened;
    e.placement = placement_;
    raise(e);
    availabilityChanged();
    return true;
}

// Raises RewardedVideoClosed without RewardedVideoCompleted, so an early close brings no reward.
bool AdService::closeRewardedVideo() {
    if (!playing_) return false;
    playing_ = false;
    startedThisFrame_ = false;
    secondsLeft_ = 0.0;
    logInfo("ads: rewarded video closed before its end");
    AdEvent closed;
    closed.type = AdEventType::RewardedVideoClosed;
    closed.placement = placement_;
    raise(closed);
    availabilityChanged();
    return true;
}

bool AdService::loadBanner(BannerSize size, BannerPosition position) {
    if (!initialised_) {
        logWarning("ads: banner not loaded: the service is not initialised");
        return false;
    }
    bannerSize_ = size;
    bannerPosition_ = position;
    // A second load updates size and position but raises no further event.
    if (!bannerLoaded_) {
        bannerLoaded_ = true;
        logInfo("ads: banner loaded ({})", position == BannerPosition::Bottom ? "bottom" : "top");
        raise(event(AdEventType::BannerLoaded));
    }
    return true;
}

void AdService::destroyBanner() {
    if (!bannerLoaded_) return;
    bannerLoaded_ = false;
    logInfo("ads: banner destroyed");
    raise(event(AdEventType::BannerDestroyed));
}

// A pause holds the rewarded video's countdown in update(). Repeated calls with the same state do
// nothing.
void AdService::onApplicationPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    logInfo("ads: application {}", paused ? "paused" : "resumed");
}

// Counts in unscaled time, so slowing or stopping game time does not hold up a video.
void AdService::update(float, float unscaledDt) {
    if (!playing_) return;
    // The frame that started the video had already run before it started.
    if (startedThisFrame_) {
        // The first update() takes nothing off. A 2 s video at 0.5 s per frame thus ends in the
        // fifth update, after four that count. Only a video of no length goes on to finish here.
        startedThisFrame_ = false;
        if (secondsLeft_ > 1e-6) return;
    } else if (!paused_) {
        secondsLeft_ -= static_cast<double>(unscaledDt);
    }
    // The small margin absorbs rounding left over from many subtractions.
    if (secondsLeft_ > 1e-6) return;
    playing_ = false;
    secondsLeft_ = 0.0;
    logInfo("ads: rewarded video completed: {} {}", rewardAmount_, rewardName_);
    AdEvent done;
    done.type = AdEventType::RewardedVideoCompleted;
    done.amount = rewardAmount_;
    done.name = rewardName_;
    done.placement = placement_;
    // Completed comes before Closed, so the reward is known by the time a listener handles the
    // close.
    raise(done);
    AdEvent closed;
    closed.type = AdEventType::RewardedVideoClosed;
    closed.placement = placement_;
    raise(closed);
    availabilityChanged();
}

const char* AdService::eventName(AdEventType type) {
    switch (type) {
    case AdEventType::InterstitialLoaded: return "InterstitialLoaded";
    case AdEventType::InterstitialOpened: return "InterstitialOpened";
    case AdEventType::InterstitialClosed: return "InterstitialClosed";
    case AdEventType::RewardedVideoAvailabilityChanged: return "RewardedVideoAvailabilityChanged";
    case AdEventType::RewardedVideoOpened: return "RewardedVideoOpened";
    case AdEventType::RewardedVideoCompleted: return "RewardedVideoCompleted";
    case AdEventType::RewardedVideoClosed: return "RewardedVideoClosed";
    case AdEventType::RewardedVideoShowFailed: return "RewardedVideoShowFailed";
    case AdEventType::BannerLoaded: return "BannerLoaded";
    case AdEventType::BannerDestroyed: return "BannerDestroyed";
    }
    // Reached only by a value outside the enumerators listed above.
    return "Unknown";
}

// A video ends by itself only through update(), so on an instance that nothing updates it plays
// until closeRewardedVideo() is called.
AdService& ads() {
    return moduleOrFallback<AdService>("ads: no AdService installed; using one whose videos never finish");
}

} // namespace eng
