#pragma once

#include "engine/runtime/Module.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AdEventType {
    InterstitialLoaded,
    InterstitialOpened,
    InterstitialClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoOpened,
    RewardedVideoCompleted, ///< watched to the end: carries the reward amount and name
    RewardedVideoClosed,
    RewardedVideoShowFailed,
    BannerLoaded,
    BannerDestroyed,
};

struct AdEvent {
    AdEventType type = AdEventType::InterstitialLoaded;
    bool available = false; ///< RewardedVideoAvailabilityChanged
    int amount = 0;         ///< RewardedVideoCompleted
    std::string name;       ///< RewardedVideoCompleted: the reward's name
    std::string placement;  ///< rewarded video events: the placement asked for
};

enum class BannerSize { Standard, Large, Rectangle };
enum class BannerPosition { Bottom, Top };

/// The advertising service, simulated: no provider is reached. Rewarded videos are
/// available or not by mode ("available" / "unavailable"); a shown video "plays" for
/// videoSeconds of unscaled time (it holds while the application is paused), then raises
/// RewardedVideoCompleted and RewardedVideoClosed. Interstitials and banners only change
/// state; a banner draws nothing. Events are raised from the module's update, on the main
/// thread; a listener may unsubscribe (itself or others) while one is being raised.
class AdService : public Module {
public:
    using Listener = std::function<void(const AdEvent&)>;

    explicit AdService(std::string_view mode = "available");

    // ---- settings -----------------------------------------------------------------------
    /// "available" or "unavailable"; anything else is logged and counts as unavailable.
    bool setMode(std::string_view mode);
    bool videosAvailableByMode() const { return available_; }
    void setVideoSeconds(float seconds); ///< default 5; negative or not finite is refused
    float videoSeconds() const { return static_cast<float>(videoSeconds_); }
    void setReward(int amount, std::string name);

    // ---- what the game's bridge calls ------------------------------------------------
    bool validateIntegration();
    /// Initialises the service with the app key (from the game's settings). An empty key
    /// is refused. The key itself is never logged.
    bool init(const std::string& appKey);
    bool initialised() const { return initialised_; }
    int subscribe(Listener fn); ///< returns an id for unsubscribe
    void unsubscribe(int id);

    bool loadInterstitial();
    bool interstitialReady() const { return interstitialReady_; }
    bool showInterstitial();

    bool isRewardedVideoAvailable() const;
    bool showRewardedVideo(std::string placement = "");
    /// The player closes the playing video before its end: RewardedVideoClosed without
    /// RewardedVideoCompleted, so nothing is earned. False when no video is playing.
    bool closeRewardedVideo();
    bool isPlayingVideo() const { return playing_; }
    float videoSecondsLeft() const { return playing_ ? static_cast<float>(secondsLeft_) : 0.0f; }

    bool loadBanner(BannerSize size = BannerSize::Standard, BannerPosition position = BannerPosition::Bottom);
    void destroyBanner();
    bool bannerLoaded() const { return bannerLoaded_; }
    BannerSize bannerSize() const { return bannerSize_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }

    void onApplicationPause(bool paused);
    bool paused() const { return paused_; }

    static const char* eventName(AdEventType type);

    void update(float dt, float unscaledDt) override;

private:
    void raise(const AdEvent& e);
    void availabilityChanged();

    struct Subscription {
        int id;
        Listener fn;
    };
    std::vector<Subscription> listeners_;
    int nextId_ = 1;
    bool available_ = true;
    double videoSeconds_ = 5.0;
    int rewardAmount_ = 1;
    std::string rewardName_ = "Reward";
    bool initialised_ = false;
    bool interstitialReady_ = false;
    bool bannerLoaded_ = false;
    BannerSize bannerSize_ = BannerSize::Standard;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    bool paused_ = false;
    bool playing_ = false;
    bool startedThisFrame_ = false;
    double secondsLeft_ = 0.0;
    std::string placement_;
    bool lastAvailable_ = false;
};

/// The advertising service of the running engine; without one, a process-wide service that
/// never advances its videos (logged once).
AdService& ads();

} // namespace eng
