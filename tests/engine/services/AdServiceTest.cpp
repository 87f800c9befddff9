/*
 * Drives the ad service through its simulated life: initialisation, rewarded videos that run on
 * engine frames, interstitials and the banner. Except for the availability table, which builds
 * bare services, the tests install the service as an engine module through the fixture, initialise
 * it with a key, and then step frames of 1/60 second. The events it raises are collected in a
 * list, and the tests judge outcomes by counting them as well as by asking the service for its
 * state.
 */
#include "engine/services/AdService.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <vector>

using eng::AdEvent;
using eng::AdEventType;
using eng::AdService;

namespace {

struct AdsFixture : ::testing::Test {
    eng::Engine engine;
    AdService* ads = nullptr;
    std::vector<AdEvent> events;

    // Subscribes before the test calls init(), so events raised during initialisation are recorded
    // too. Initialising is left to the test, since some check what happens without it.
    void install(const char* mode) {
        ads = &engine.addModule<AdService>(mode);
        ads->subscribe([this](const AdEvent& e) { events.push_back(e); });
    }
    int count(AdEventType t) const {
        int n = 0;
        for (auto& e : events) n += e.type == t;
        return n;
    }
    // A fixed step makes video time countable: 60 calls are one second, whatever the real clock
    // does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
};

} // namespace

TEST_F(AdsFixture, RewardedVideoAvailabilityFollowsModeAndInitialisation) {
    struct Case {
        const char* mode;
        const char* key;
        bool available;
    };
    // An unknown mode such as "sometimes" still initialises but offers no video, and an empty key
    // makes init() fail even in the available mode.
    for (const auto& c : {Case{"available", "app-key", true}, Case{"unavailable", "app-key", false},
                          Case{"available", "", false}, Case{"sometimes", "app-key", false}}) {
        SCOPED_TRACE(std::string(c.mode) + " key '" + c.key + "'");
        AdService s(c.mode);
        EXPECT_TRUE(s.validateIntegration());
        EXPECT_FALSE(s.isRewardedVideoAvailable()); // nothing before initialisation
        EXPECT_EQ(s.init(c.key), *c.key != '\0');
        EXPECT_EQ(s.isRewardedVideoAvailable(), c.available);
        // A show call succeeds exactly when a video is available, and a refused one must leave
        // nothing playing.
        EXPECT_EQ(s.showRewardedVideo(), c.available);
        EXPECT_EQ(s.isPlayingVideo(), c.available);
    }
}

TEST_F(AdsFixture, ACompletedVideoRaisesItsEventAfterFiveSecondsOfUnscaledTime) {
    install("available");
    const auto from = eng::Log::lineCount();
    ASSERT_TRUE(ads->init("app-key"));
    EXPECT_FALSE(eng::Log::contains("app-key", from)); // the key is never written out
    ads->setReward(2, "Coins");
    engine.time().timeScale = 0.0f; // a paused game does not hold the video
    ASSERT_TRUE(ads->showRewardedVideo("car"));
    // The starting frame uses up no video time, so a 5 second video ends on frame 301: this one
    // plus 5 * 60.
    frames(1); // the frame in which it started
    EXPECT_FLOAT_EQ(ads->videoSecondsLeft(), 5.0f);
    EXPECT_FALSE(ads->isRewardedVideoAvailable());
    EXPECT_FALSE(ads->showRewardedVideo()); // one at a time
    // 299 counted frames are about 4.98 seconds, one short of the end.
    frames(299);
    EXPECT_TRUE(ads->isPlayingVideo());
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 0);
    frames(1);
    EXPECT_FALSE(ads->isPlayingVideo());
    ASSERT_EQ(count(AdEventType::RewardedVideoCompleted), 1);
    for (auto& e : events) {
        if (e.type != AdEventType::RewardedVideoCompleted) continue;
        EXPECT_EQ(e.amount, 2);
        EXPECT_EQ(e.name, "Coins");
        EXPECT_EQ(e.placement, "car");
    }
    // The availability change comes after the completion, so listeners hear of the reward before
    // they hear that another video can be shown.
    EXPECT_EQ(events.back().type, AdEventType::RewardedVideoAvailabilityChanged);
    EXPECT_TRUE(ads->isRewardedVideoAvailable());
    frames(600);
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 1); // once only
}

TEST_F(AdsFixture, NoCompletionWhenUnavailableAndNoneWhileTheApplicationIsPaused) {
    install("unavailable");
    ads->init("app-key");
    EXPECT_FALSE(ads->showRewardedVideo());
    frames(400);
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 0);
    // The refused show raises its own failure event, so a listener learns of it without checking
    // the return value.
    EXPECT_EQ(count(AdEventType::RewardedVideoShowFailed), 1);

    // The mode can change after init(), and the next show call already follows it.
    ads->setMode("available");
    ads->setVideoSeconds(1.0f);
    ASSERT_TRUE(ads->showRewardedVideo());
    // One starting frame plus 30 counted ones use half of the 1 second video.
    frames(31);
    ads->onApplicationPause(true);
    // Ten seconds of frames pass here without using video time. After the resume the remaining 0.5
    // seconds need exactly 30 more frames, with no new starting frame.
    frames(600);
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 0);
    EXPECT_NEAR(ads->videoSecondsLeft(), 0.5f, 1e-4);
    ads->onApplicationPause(false);
    frames(30);
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 1);
}

TEST_F(AdsFixture, AVideoClosedBeforeItsEndEarnsNothing) {
    install("available");
    ads->init("app-key");
    EXPECT_FALSE(ads->closeRewardedVideo()); // nothing playing
    ASSERT_TRUE(ads->showRewardedVideo("coins"));
    frames(120);
    ASSERT_TRUE(ads->closeRewardedVideo());
    EXPECT_FALSE(ads->isPlayingVideo());
    EXPECT_TRUE(ads->isRewardedVideoAvailable());
    ASSERT_EQ(count(AdEventType::RewardedVideoClosed), 1);
    // Runs well past the 5 second length, so a completion still pending after the close would show
    // up.
    frames(600);
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 0);
    EXPECT_EQ(count(AdEventType::RewardedVideoClosed), 1);
}

TEST_F(AdsFixture, InterstitialAndBannerOnlyChangeStateAndListenersMayLeaveWhileCalled) {
    install("available");
    EXPECT_FALSE(ads->loadBanner()); // not initialised yet
    ads->init("app-key");
    int calls = 0;
    int self = 0;
    // The id is captured by reference because it is known only once subscribe() has returned. The
    // listener removes itself during its first event, so the list of listeners must bear a change
    // while it is being walked.
    self = ads->subscribe([&](const AdEvent&) {
        ++calls;
        ads->unsubscribe(self);
    });
    ASSERT_TRUE(ads->loadInterstitial());
    EXPECT_TRUE(ads->interstitialReady());
    EXPECT_TRUE(ads->showInterstitial());
    EXPECT_FALSE(ads->interstitialReady());
    EXPECT_FALSE(ads->showInterstitial());
    // Loading the interstitial raised the first event and ended the subscription, so showing it
    // adds no call.
    EXPECT_EQ(calls, 1);

    ASSERT_TRUE(ads->loadBanner());
    EXPECT_TRUE(ads->bannerLoaded());
    EXPECT_EQ(ads->bannerPosition(), eng::BannerPosition::Bottom);
    EXPECT_EQ(ads->bannerSize(), eng::BannerSize::Standard);
    ads->destroyBanner();
    // A second destroy finds no banner and must raise no second event.
    ads->destroyBanner();
    EXPECT_FALSE(ads->bannerLoaded());
    EXPECT_EQ(count(AdEventType::BannerDestroyed), 1);
    EXPECT_EQ(&eng::ads(), ads);
}

TEST_F(AdsFixture, VideoLengthIsASetting) {
    install("available");
    ads->init("k");
    ads->setVideoSeconds(-1.0f); // refused
    EXPECT_FLOAT_EQ(ads->videoSeconds(), 5.0f);
    ads->setVideoSeconds(0.5f);
    ads->showRewardedVideo();
    // The starting frame and 29 counted ones leave 1/60 of the 0.5 seconds, so the video ends on
    // the 31st frame.
    frames(30);
    EXPECT_TRUE(ads->isPlayingVideo());
    frames(1);
    EXPECT_EQ(count(AdEventType::RewardedVideoCompleted), 1);
}
