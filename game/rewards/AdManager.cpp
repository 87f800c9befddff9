/*
 * Keeps one manager alive across scenes, counts launches, moves the splash on to scene 1 and
 * tracks at most one rewarded request at a time. RequestRewarded stores the caller's callback
 * under a fresh placement name; the bridge later passes that name to RewardWatched or RewardEnded,
 * and take hands the callback out once. While pending_ is filled, further requests are refused.
 */
#include "game/rewards/AdManager.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/services/AdService.hpp"
#include "engine/services/AddressOpener.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/rewards/AdServiceBridge.hpp"

#include <climits>

namespace game {

void AdManager::reflect(eng::TypeBuilder<AdManager>& t) {
    t.field("PackageName", &AdManager::PackageName)
        .field("rewardnum", &AdManager::rewardnum)
        .field("loadingimage", &AdManager::loadingimage)
        .field("StorePagePrefix", &AdManager::StorePagePrefix)
        .field("DeveloperPage", &AdManager::DeveloperPage)
        .method<&AdManager::ShowInterstitial>("ShowInterstitial")
        .method<&AdManager::ShowRewarded>("ShowRewarded")
        .method<&AdManager::Showbanner>("Showbanner")
        .method<&AdManager::Hidebanner>("Hidebanner")
        .method<&AdManager::OnRewardedEarned>("OnRewardedEarned")
        .method<&AdManager::RateUS>("RateUS")
        .method<&AdManager::MoreGames>("MoreGames")
        .method<&AdManager::CallMenu>("CallMenu")
        .method<&AdManager::callbonus>("callbonus")
        .method<&AdManager::callnextscene>("callnextscene");
}

// Uses the cached reference while it is live; otherwise searches the persistent scene, then the
// current one, and caches the first match. Returns null without an engine or a match, so callers
// must check.
AdManager* AdManager::Instance() {
    if (AdManager* live = _instance.get()) return live;
    eng::Engine* engine = eng::Engine::currentOrNull();
    if (!engine) return nullptr;
    for (eng::Scene* scene : {&engine->persistentScene(), &engine->scene()})
        for (eng::GameObject* g : scene->allObjects())
            if (AdManager* found = g->getComponent<AdManager>()) {
                _instance = found;
                return found;
            }
    return nullptr;
}

void AdManager::awake() {
    // One per run: a copy (the splash scene loaded again) goes without counting a launch
    // or handing over.
    if (_instance && _instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
    engine().dontDestroyOnLoad(gameObject());

    auto& prefs = eng::prefs();
    // Writes a 0 for a key that reads as 0, so both keys are stored from the first launch on.
    for (const char* key : {kSessionCount, kRateClick})
        if (prefs.getInt(key) == 0) prefs.setInt(key, 0);
    const int sessions = prefs.getInt(kSessionCount);
    // Stops counting at INT_MAX, because adding 1 there would overflow a signed int.
    prefs.setInt(kSessionCount, sessions < INT_MAX ? sessions + 1 : sessions);
    CallMenu();
}

void AdManager::onDestroy() {
    // A copy being destroyed fails this test, so the surviving manager stays registered.
    if (_instance.get() == this) _instance.reset();
    // A video still playing when the manager goes has nobody left to pay.
    pending_.reset();
}

void AdManager::ShowInterstitial() { eng::logInfo("ads: interstitial not shown"); }

void AdManager::ShowRewarded() {
    if (AdServiceBridge* bridge = AdServiceBridge::Instance.get()) bridge->showreward();
    else eng::logWarning("ads: no advertising bridge; no rewarded video");
}

bool AdManager::RequestRewarded(const std::string& what, RewardDone done) {
    // Checked before the bridge is asked, so a refused request neither starts a video nor disturbs
    // the callback already waiting.
    if (pending_) {
        eng::logInfo("ads: rewarded video for {} refused: the one for {} has not ended", what, pending_->what);
        return false;
    }
    AdServiceBridge* bridge = AdServiceBridge::Instance.get();
    if (!bridge) {
        eng::logWarning("ads: no advertising bridge; no rewarded video for {}", what);
        return false;
    }
    // Each request has a placement of its own, so an answer reaches only its own asker.
    const std::string placement = "reward-" + std::to_string(nextRequest_++);
    // The slot is filled only after the bridge has accepted, so a failed show leaves nothing
    // waiting and the next request is not blocked.
    if (!bridge->showreward(placement)) return false;
    pending_ = Pending{placement, what, std::move(done)};
    eng::logInfo("ads: rewarded video for {} playing", what);
    return true;
}

// Empties the slot before the caller runs the callback, so the callback may itself request another
// video. Gives nullopt when no request waits or the placement belongs to another one.
std::optional<AdManager::Pending> AdManager::take(const std::string& placement) {
    if (!pending_ || pending_->placement != placement) return std::nullopt;
    std::optional<Pending> out = std::move(pending_);
    // Moving from an optional leaves it engaged, so this reset is what frees the slot.
    pending_.reset();
    return out;
}

// ShowRewarded asks with an empty placement, so an empty one raises no warning here.
// OnRewardedEarned runs in either case, whether or not a request was waiting.
void AdManager::RewardWatched(const std::string& placement) {
    if (std::optional<Pending> p = take(placement)) {
        eng::logInfo("ads: rewarded video for {} watched", p->what);
        if (p->done) p->done(true);
    } else if (!placement.empty()) {
        eng::logWarning("ads: a watched video ({}) that no reward waits for; nothing paid", placement);
    }
    OnRewardedEarned();
}

// When the video was already answered as watched, take finds no match and this does nothing; the
// callback gets false only if no completion came first.
void AdManager::RewardEnded(const std::string& placement) {
    if (std::optional<Pending> p = take(placement)) {
        eng::logInfo("ads: rewarded video for {} ended before the end of the video; nothing paid", p->what);
        if (p->done) p->done(false);
    }
}

void AdManager::Showbanner() {}

void AdManager::Hidebanner() { eng::ads().destroyBanner(); }

void AdManager::OnRewardedEarned() {
    if (rewardnum == 14) CallMenu();
}

void AdManager::RateUS() {
    // The click is stored only when the page was opened, so a failed attempt does not count as a
    // rating.
    if (eng::AddressOpener::open(StorePagePrefix + PackageName)) eng::prefs().setInt(kRateClick, 1);
    else eng::logError("ads: the store page could not be opened; the rating is not recorded");
}

void AdManager::MoreGames() {
    if (!eng::AddressOpener::open(DeveloperPage)) eng::logError("ads: the developer page could not be opened");
}

void AdManager::CallMenu() {
    // Switched on before the sequence starts, so the image covers the wait in callnextscene.
    if (eng::GameObject* image = loadingimage.get()) image->setActive(true);
    startSequence(callnextscene());
}

void AdManager::callbonus() { CallMenu(); }

// Runs as a coroutine: it suspends for one second, then loads scene 1. It must be started through
// startSequence, as CallMenu does.
eng::Sequence AdManager::callnextscene() {
    co_await eng::wait(1.0f);
    engine().loadScene(1);
}

} // namespace game
