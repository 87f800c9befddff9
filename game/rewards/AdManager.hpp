#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <functional>
#include <optional>
#include <string>

namespace game {

/// The game's one way to the advertising service and the store pages. Created in the
/// splash scene and kept across every scene; a later copy removes itself. It counts the
/// launch and hands the splash over to the main menu, once per launch.
///
/// Rewards: a caller asks for a rewarded video with RequestRewarded and pays its reward
/// from the answer, which comes once, when the video has played to its end (watched) or
/// when it ended without that (closed early). Nothing is paid on the request alone.
class AdManager : public eng::Component {
public:
    /// The answer to a rewarded video request: true once the video played to its end.
    using RewardDone = std::function<void(bool watched)>;

    std::string PackageName;                ///< appended to StorePagePrefix to make the game's store page
    int rewardnum = 0;                      ///< 14: a watched video also runs the start-up hand-off
    eng::Ref<eng::GameObject> loadingimage; ///< switched on for the hand-off
    std::string StorePagePrefix;
    std::string DeveloperPage; ///< the maker's page of further games
    static inline eng::Ref<AdManager> _instance;

    static constexpr const char* kSessionCount = "sessioncount";
    static constexpr const char* kRateClick = "Rateclick";

    /// The live manager; when none is registered, the first one in the loaded scenes.
    static AdManager* Instance();
    void ShowInterstitial();
    /// Shows a rewarded video without a reward of its own (the answer goes nowhere).
    void ShowRewarded();
    /// Shows a rewarded video for `what` and answers `done` once when it ends. False, and
    /// `done` is never called, when no video can be shown now (none available, another
    /// one playing or waiting for its answer).
    bool RequestRewarded(const std::string& what, RewardDone done);
    void Showbanner();
    void Hidebanner();
    void OnRewardedEarned();
    void RateUS();
    void MoreGames();
    void CallMenu();
    void callbonus();
    eng::Sequence callnextscene();

    /// From the bridge: the video of `placement` played to its end / ended without that.
    void RewardWatched(const std::string& placement);
    void RewardEnded(const std::string& placement);
    /// What the video playing now was asked for; empty when no answer is waiting.
    std::string PendingReward() const { return pending_ ? pending_->what : std::string(); }

    void awake() override;
    void onDestroy() override;

    static void reflect(eng::TypeBuilder<AdManager>& t);

private:
    struct Pending {
        std::string placement;
        std::string what;
        RewardDone done;
    };
    /// Takes the waiting answer of `placement` off the list (so it is given only once).
    std::optional<Pending> take(const std::string& placement);

    std::optional<Pending> pending_;
    int nextRequest_ = 1;
};

} // namespace game
