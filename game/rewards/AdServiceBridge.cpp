/*
 * Links the advertising service to the manager: start initialises the service and subscribes,
 * showreward passes requests out, and OnAdEvent turns events into RewardWatched or RewardEnded
 * calls. The placement name ties each answer to its request. A copy returns from start before
 * subscribing, so it adds no second report of the same video.
 */
#include "game/rewards/AdServiceBridge.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/AdService.hpp"
#include "engine/support/Log.hpp"
#include "game/rewards/AdManager.hpp"

namespace game {

void AdServiceBridge::reflect(eng::TypeBuilder<AdServiceBridge>& t) {
    t.field("appKey", &AdServiceBridge::appKey)
        .method<&AdServiceBridge::requestmainad>("requestmainad")
        .method<&AdServiceBridge::requestbanner>("requestbanner")
        .method<&AdServiceBridge::OnApplicationPause>("OnApplicationPause");
}

void AdServiceBridge::start() {
    // The bridge of the first splash stays for the whole run; a copy does nothing.
    if (Instance && Instance.get() != this) return;
    Instance = this;
    eng::AdService& ads = eng::ads();
    ads.validateIntegration();
    eng::logInfo("ads: bridge of the parkade engine starting the advertising service");
    ads.init(appKey);
    // The callback holds a Ref instead of a raw this, so an event that arrives after the bridge is
    // gone finds null and is dropped.
    subscription_ = ads.subscribe([self = eng::Ref<AdServiceBridge>(this)](const eng::AdEvent& e) {
        if (AdServiceBridge* bridge = self.get()) bridge->OnAdEvent(e);
    });
    requestmainad();
    requestbanner();
}

void AdServiceBridge::onDestroy() {
    // A copy that left start early still has id 0 and has nothing to unsubscribe.
    if (subscription_) eng::ads().unsubscribe(subscription_);
    subscription_ = 0;
    if (Instance.get() == this) Instance.reset();
}

void AdServiceBridge::update() {
    // Copies stay alive after start, so they are filtered out here and only the registered bridge
    // reacts to the key.
    if (Instance.get() != this) return;
    eng::AdService& ads = eng::ads();
    if (ads.isPlayingVideo() && engine().input().getKeyDown(eng::Key::Escape)) ads.closeRewardedVideo();
}

// The result tells AdManager whether to keep a pending request: after false it stores no callback.
bool AdServiceBridge::showreward(const std::string& placement) {
    eng::AdService& ads = eng::ads();
    if (!ads.isRewardedVideoAvailable()) {
        eng::logInfo("ads: no rewarded video available");
        return false;
    }
    return ads.showRewardedVideo(placement);
}

void AdServiceBridge::requestmainad() { eng::ads().loadInterstitial(); }

void AdServiceBridge::requestbanner() { eng::ads().loadBanner(eng::BannerSize::Standard, eng::BannerPosition::Bottom); }

void AdServiceBridge::OnApplicationPause(bool paused) { eng::ads().onApplicationPause(paused); }

void AdServiceBridge::OnAdEvent(const eng::AdEvent& e) {
    using T = eng::AdEventType;
    // May be null when no manager exists; the event is then just logged.
    AdManager* manager = AdManager::Instance();
    switch (e.type) {
    case T::RewardedVideoCompleted:
        // Reported at completion rather than at closing, because RewardEnded would take the
        // pending request and answer it with false.
        if (manager) manager->RewardWatched(e.placement);
        eng::logError("ads: reward earned: {} {}", e.amount, e.name);
        break;
    case T::RewardedVideoClosed:
    case T::RewardedVideoShowFailed:
        // After a completed video its reward has been given already; otherwise it is lost.
        if (manager) manager->RewardEnded(e.placement);
        eng::logInfo("ads: {}", eng::AdService::eventName(e.type));
        break;
    default: eng::logInfo("ads: {}", eng::AdService::eventName(e.type)); break;
    }
}

} // namespace game
