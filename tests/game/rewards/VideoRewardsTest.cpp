// Rewarded videos: what a watched, a missing and an early-closed video pay for the coin
// video, a car's video counter and a level tile's watch-video button; the counters' start
// values and the free unlock at zero; the saved watch-video list; the level flag after a
// win; the ad manager's launch count and store pages.
#include "game/frontend/ShowroomFixture.hpp"

#include "engine/render/TextMesh.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/services/AdService.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/rewards/AdManager.hpp"
#include "game/rewards/AdServiceBridge.hpp"
#include "game/rewards/VehicleVideoButton.hpp"
#include "game/rewards/VehicleVideoManager.hpp"
#include "game/rewards/WatchVideoLS.hpp"
#include "game/rewards/WatchVideoLSHandlerNew.hpp"

namespace {

using game::AdManager;
using game::VehicleVideoManager;
using game::WatchVideoLS;
using nlohmann::json;

// The splash's ad manager with its bridge: kept across the scenes loaded after it.
const char* kSplash = R"({"name":"Splash","objects":[{"name":"Ads","components":[
    {"type":"AdManager","PackageName":"com.parkade.test","StorePagePrefix":"https://store.example/app?id=",
     "DeveloperPage":"https://store.example/maker"},
    {"type":"AdServiceBridge","appKey":"test-key"}]}]})";

/// The test showroom with three watch-video buttons: counters 1 and 2 stand at cars 2 and
/// 3, counter 3 at no car.
json videoShowroom() {
    // Starts from the shared showroom and adds the buttons, the manager that counts their videos,
    // and the links from the Screen object to both.
    json scene = showroomtest::showroomScene({});
    json buttons = json::array();
    for (int n = 1; n <= 3; ++n) {
        // The buttons start inactive, so one that is seen later was switched on by the game code.
        // The depth of the braces matters: the JSON library turns a list made up of string-led
        // pairs into an object, so an array holding one component needs a further pair around it.
        json b = {{"name", "watchvideotounlock" + std::to_string(n)},
                  {"active", false},
                  {"components", {{{"type", "VehicleVideoButton"}, {"mi_videoNumber", n}}}},
                  {"children", {{{"name", "Count"}, {"components", {{{"type", "TextMesh"}}}}}}}};
        // Button n belongs to car n + 1, so counter 1 stands at Car2 and counter 2 at Car3. The
        // third gets no car, for the case of a counter without one.
        if (n <= 2) b["components"][0]["mt_car"] = "Cars/Car" + std::to_string(n + 1);
        buttons.push_back(b);
    }
    scene["objects"].push_back({{"name", "VideoUnlocks"}, {"children", buttons}});
    scene["objects"].push_back({{"name", "Videos"}, {"components", {{{"type", "VehicleVideoManager"}}}}});
    for (json& o : scene["objects"])
        if (o["name"] == "Screen") {
            // Relies on the showroom handler being the first component of Screen.
            json& screen = o["components"][0];
            // The first label field carries no number and the others lag one behind, so button 3
            // goes with countText2; the button fields are numbered from 1.
            const char* labels[] = {"countText", "countText1", "countText2"};
            for (int n = 1; n <= 3; ++n) {
                const std::string path = "VideoUnlocks/watchvideotounlock" + std::to_string(n);
                screen[labels[n - 1]] = path + "/Count";
                screen["watchVideoBtn" + std::to_string(n)] = path;
            }
        }
    return scene;
}

/// Three level tiles, each with its watch-video button (button n - 1 for level n).
json levelScreen() {
    // Tile and button point at each other by path: the tile names its Video child, and the button
    // names its tile and caption. Index counts from 0, so level 2 has index 1, which is also its
    // place in the saved list.
    json tiles = json::array(), paths = json::array(), buttons = json::array();
    for (int n = 1; n <= 3; ++n) {
        const std::string tile = "Carousel/Level_" + std::to_string(n);
        tiles.push_back({{"name", "Level_" + std::to_string(n)},
                         {"components",
                          {{{"type", "SpriteRenderer"}},
                           {{"type", "BoxCollider"}, {"size", {1, 1, 0.02}}},
                           {{"type", "SelectedLevel"}, {"VideoButton", tile + "/Video"}}}},
                         {"children",
                          {{{"name", "Video"},
                            {"components",
                             {{{"type", "BoxCollider"}, {"size", {0.9, 0.3, 0.02}}},
                              {{"type", "WatchVideoLS"},
                               {"Index", n - 1},
                               {"VideoText", tile + "/Video/Caption"},
                               {"selectedLevelRef", tile}}}},
                            {"children", {{{"name", "Caption"}, {"components", {{{"type", "TextMesh"}}}}}}}}}}});
        paths.push_back(tile);
        buttons.push_back(tile + "/Video");
    }
    return {
        {"name", "LevelSelection"},
        {"objects",
         {{{"name", "Carousel"},
           {"components",
            {{{"type", "SwipeCarousel"}},
             {{"type", "LevelCarousel"}, {"obj", paths}, {"minXPos", 1}, {"maxXPos", 5}, {"mf_videoRevealSteps", 3}}}},
           {"children", tiles}},
          {{"name", "UI"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {{{"name", "Message"},
              {"components", {{{"type", "RectTransform"}}}},
              {"children", {{{"name", "Text"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}}}}},
          {{"name", "Screen"},
           {"components",
            {{{"type", "LevelSelectionManager"}, {"mg_message", "UI/Message"}, {"mtext_message", "UI/Message/Text"}}}}},
          {{"name", "Videos"},
           {"components", {{{"type", "WatchVideoLSHandlerNew"}, {"WatchVideoButtons", buttons}}}}}}}};
}

// Puts the three ways to earn from a video behind the same open, tap and paid helpers, so that one
// table can cross them with the three ways a video can end. The ad manager comes from the splash
// and stays while the screens are changed.
class VideoRewardsTest : public showroomtest::ShowroomFixture {
protected:
    enum class Flow { Coins, Car, Level };
    enum class Video { Watched, Missing, ClosedEarly };

    void SetUp() override {
        ShowroomFixture::SetUp();
        ads = &e.addModule<eng::AdService>("available");
        // Waits in the tests build on this length: 0.5 s after a tap the video is still playing,
        // and 1.2 s after it the video has ended.
        ads->setVideoSeconds(1.0f);
        ASSERT_TRUE(e.loadSceneFromJson(kSplash, "Splash"));
        run(1.1f); // the start-up hand-off finds no menu in this build and leaves things be
    }

    // Saved values that a screen should show must be written before this call, because it loads
    // the screen anew.
    void open(Flow f) {
        if (f == Flow::Level) {
            ASSERT_TRUE(e.loadSceneFromJson(levelScreen().dump(), "LevelSelection"));
            run(1.5f); // the screen has come in
            return;
        }
        ASSERT_TRUE(e.loadSceneFromJson(videoShowroom().dump(), "CarSelection"));
        e.frame(0.02);
        // Both pointers belong to the scene just loaded and have to be fetched again after each
        // load. The level screen returns before this point, so they are for the coin and car flows
        // only.
        cam = game::CameraHandler::staticscript.get();
        ui = game::CarSelectionUIHandler::staticscript.get();
        arrive();
        // A car's video button asks only while its car is on display, and button 1 belongs to car
        // 2.
        if (f == Flow::Car) goTo(2);
    }
    // Steps forward only and lets each glide finish, so the number must be a car that can be
    // reached by going forward.
    void goTo(int car) {
        while (cam->CarSelected() != car) {
            cam->NextCar();
            arrive();
        }
    }
    // Calls the handler that a tap would reach. The level flow uses the tile of level 2, which is
    // the entry that paid() reads.
    void tap(Flow f) {
        if (f == Flow::Coins) ui->videocoins();
        else if (f == Flow::Car)
            obj("VideoUnlocks/watchvideotounlock1").getComponent<game::VehicleVideoButton>()->onTap();
        else obj("Carousel/Level_2/Video").getComponent<WatchVideoLS>()->onTap();
    }
    /// What the flow has paid so far, as a short text.
    std::string paid(Flow f) {
        // The counter comes first and the unlock flags second: "0 11000000" means that no video is
        // left for counter 1 and cars 1 and 2 are owned. Reading both shows a count without an
        // unlock, or the reverse.
        auto& p = eng::prefs();
        if (f == Flow::Coins) return std::to_string(coins());
        if (f == Flow::Car) return std::to_string(p.getInt(SV::sv_videoCount)) + " " + bought();
        return std::to_string(WatchVideoLS::ReadCounts(2)[1]) + " " + p.getString(SV::sv_LevelSelectionArray);
    }
    // Press and release each get a frame of their own, so the press is seen as new and the key is
    // not still held for the next case.
    void backKey() {
        e.input().queueKey(eng::Key::Escape, true);
        e.frame(0.02);
        e.input().queueKey(eng::Key::Escape, false);
        e.frame(0.02);
    }
    // The showroom and the level screen both keep their notice at this path, so one helper serves
    // all the flows.
    std::string notice() { return text("UI/Message/Text"); }
    std::string text3d(const char* path) { return obj(path).getComponent<eng::TextMesh>()->text; }

    eng::AdService* ads = nullptr;
};

// Runs each way to earn against each way a video can end. One video is left on the car and level
// counters, so a single watched video must also bring the unlock.
TEST_F(VideoRewardsTest, OnlyAVideoWatchedToItsEndPaysAndItPaysOnce) {
    struct Case {
        Flow flow;
        Video video;
        const char* paid;   // after the video (and long after)
        const char* notice; // part of the notice shown
    } cases[] = {
        {Flow::Coins, Video::Watched, "600", "+500 COINS"},
        {Flow::Coins, Video::Missing, "100", "No video available right now"},
        {Flow::Coins, Video::ClosedEarly, "100", "Watch the whole video"},
        {Flow::Car, Video::Watched, "0 11000000", "CAR 2 IS YOURS!"},
        {Flow::Car, Video::Missing, "1 10000000", "No video available right now"},
        {Flow::Car, Video::ClosedEarly, "1 10000000", "Watch the whole video"},
        {Flow::Level, Video::Watched, "0 1100000000", "LEVEL 2 UNLOCKED!"},
        {Flow::Level, Video::Missing, "1 1000000000", "No video available right now"},
        {Flow::Level, Video::ClosedEarly, "1 1000000000", "Watch the whole video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flow " << int(c.flow) << ", video " << int(c.video));
        auto& p = eng::prefs();
        // All the values are written again for each case, because the save lives on through the
        // loop and a payment from one case would shift the next.
        p.setInt(SV::sv_iprefMoneyEarned, 100);
        p.setString(SV::sv_prefVehiclesBought, "10000000");
        p.setInt(SV::sv_videoCount, 1);
        p.setInt(SV::sv_iprefLevels, 1);
        p.setString(SV::sv_LevelSelectionArray, "1000000000");
        p.setString(SV::sv_LevelSelectionWatchVideoArray, "3,1,3");
        // The mode must be set before the tap, as the request is answered within it: the check
        // right after the tap already expects a video to be playing or not.
        ads->setMode(c.video == Video::Missing ? "unavailable" : "available");
        open(c.flow);
        // Taken once the screen has opened, so that whatever opening does to the save is not
        // mistaken for a payment.
        const std::string before = paid(c.flow);

        tap(c.flow);
        EXPECT_EQ(ads->isPlayingVideo(), c.video != Video::Missing);
        run(0.5f);
        EXPECT_EQ(paid(c.flow), before) << "nothing is paid on the request alone";
        // Closes the video about halfway through its one second; the run that follows passes the
        // point where it would have ended by itself.
        if (c.video == Video::ClosedEarly) backKey();
        run(0.7f);
        EXPECT_FALSE(ads->isPlayingVideo());
        EXPECT_EQ(paid(c.flow), c.paid);
        EXPECT_NE(notice().find(c.notice), std::string::npos) << notice();
        // Long enough for a second or late payment to show.
        run(3.0f);
        EXPECT_EQ(paid(c.flow), c.paid) << "and nothing more later";
        // The manager outlives the screens, so a request left waiting here would still be there
        // for the next case.
        EXPECT_EQ(AdManager::Instance()->PendingReward(), "");
    }
}

// A second request during a video is turned away without touching the first, which still pays its
// 500. Added to the damaged total, that would have given 200.
TEST_F(VideoRewardsTest, ATapWhileAVideoPlaysAsksForNothingMore) {
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, -300); // a damaged total is mended, not added to
    open(Flow::Coins);
    ui->videocoins();
    run(0.3f);
    ui->videocoins(); // refused: one video at a time
    // A refused request returns false and never calls back, not even with false; the callback
    // fails the test if it runs at all.
    EXPECT_FALSE(AdManager::Instance()->RequestRewarded("another", [](bool) { ADD_FAILURE(); }));
    run(1.0f);
    EXPECT_EQ(coins(), 500);
    // A stray completion that no request waits for pays nobody.
    AdManager::Instance()->RewardWatched("reward-1");
    // A second payment would have made it 1000.
    EXPECT_EQ(coins(), 500);
}

TEST_F(VideoRewardsTest, TheNineCountersStartAtTheirValuesAndTheLastVideoUnlocksTheCarOnDisplay) {
    game::SavedProgress::CreateDefaults();
    // The values do not rise evenly: counters 5 and 6 both start at 7.
    const int starts[] = {2, 3, 4, 5, 7, 7, 8, 9, 10};
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(VehicleVideoManager::Counter(n), starts[n - 1]) << n;
    // Some coins are stored so that an unlock which charged for the car would be noticed.
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 40);
    open(Flow::Car);
    EXPECT_EQ(text3d("VideoUnlocks/watchvideotounlock1/Count"), "2");
    EXPECT_EQ(text3d("VideoUnlocks/watchvideotounlock2/Count"), "3");
    EXPECT_TRUE(shown("VideoUnlocks/watchvideotounlock1"));
    // Buttons are shown for all cars still to be won, not just for the one on display, which is
    // car 2 here.
    EXPECT_TRUE(shown("VideoUnlocks/watchvideotounlock2"));
    EXPECT_FALSE(shown("VideoUnlocks/watchvideotounlock3")) << "a counter at no car has no button";

    // Counts a video without playing one. Going from 2 to 1 changes the label and leaves the car
    // locked; the next call reaches 0 and unlocks it.
    VehicleVideoManager::videoCountOne();
    EXPECT_EQ(text3d("VideoUnlocks/watchvideotounlock1/Count"), "1");
    EXPECT_EQ(VehicleVideoManager::count, 1);
    EXPECT_EQ(bought(), "10000000");
    VehicleVideoManager::videoCountOne();
    EXPECT_EQ(text3d("VideoUnlocks/watchvideotounlock1/Count"), "0");
    EXPECT_EQ(bought(), "11000000") << "car 2 is on display";
    EXPECT_EQ(coins(), 40) << "free of charge";
    EXPECT_FALSE(shown("VideoUnlocks/watchvideotounlock1"));
    EXPECT_FALSE(game::CarSelectionUIHandler::videounlock);

    // A done counter counts no further and unlocks nothing again.
    const std::size_t from = eng::Log::lineCount();
    // Without a stop at zero this would go to -1, or grant the unlock once more to whatever car is
    // on display.
    VehicleVideoManager::videoCountOne();
    EXPECT_EQ(VehicleVideoManager::Counter(1), 0);
    EXPECT_EQ(logged("count:::", from), 0);
    EXPECT_TRUE(eng::Log::contains("video counter 1 is done already", from));
    // 0 and 10 are the nearest numbers outside the nine counters; both calls have to come back
    // without an unlock, as the flags checked below confirm.
    VehicleVideoManager::CountVideo(0);
    VehicleVideoManager::CountVideo(10);

    // The unlock goes to the car on display, and a bought car needs no more videos.
    goTo(3);
    // Puts the second counter one short of done, so a single count unlocks. Car 3 is on display by
    // now, and its flag joins those of cars 1 and 2.
    eng::prefs().setInt(SV::sv_videoCount2, 1);
    VehicleVideoManager::videoCountTwo();
    EXPECT_EQ(bought(), "11100000");
    EXPECT_FALSE(shown("VideoUnlocks/watchvideotounlock2"));
    EXPECT_TRUE(eng::Log::contains("countis: video button 2:0"));
}

// Tries the button of car 3 with car 2 on display, then during the glide, then after arrival. A
// tap that was accepted too early would count a video for a car the player is not looking at.
TEST_F(VideoRewardsTest, AWatchVideoButtonOnlyAsksWhileItsCarIsOnDisplay) {
    game::SavedProgress::CreateDefaults();
    open(Flow::Car);
    obj("VideoUnlocks/watchvideotounlock2").getComponent<game::VehicleVideoButton>()->onTap(); // car 3's
    EXPECT_FALSE(ads->isPlayingVideo());
    // There is no arrive() here on purpose, so the tap that follows falls in the middle of the
    // glide.
    cam->NextCar(); // gliding to car 3
    obj("VideoUnlocks/watchvideotounlock2").getComponent<game::VehicleVideoButton>()->onTap();
    EXPECT_FALSE(ads->isPlayingVideo());
    arrive();
    obj("VideoUnlocks/watchvideotounlock2").getComponent<game::VehicleVideoButton>()->onTap();
    EXPECT_TRUE(ads->isPlayingVideo());
    // Remembers which counter the video is for, so that its end can count down the right one;
    // counter 2 then goes from 3 to 2.
    EXPECT_EQ(VehicleVideoManager::VideoRewardInt, 2);
    run(1.2f);
    EXPECT_EQ(VehicleVideoManager::Counter(2), 2);
    EXPECT_NE(notice().find("2 more videos to unlock this car"), std::string::npos) << notice();

    // Bought with coins: its video button goes.
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 5000);
    // Car 3 is still on display, and videos were still left on its counter: owning the car is
    // enough to remove the button.
    ui->BuyVehicle(2);
    EXPECT_FALSE(shown("VideoUnlocks/watchvideotounlock2"));
}

TEST_F(VideoRewardsTest, ALevelButtonCountsThreeVideosDownAndTheListEndsWithAComma) {
    game::SavedProgress::CreateDefaults();
    open(Flow::Level);
    // The references hold through the loop because the screen is not loaded again until after it;
    // the last check looks the button up anew.
    WatchVideoLS& button = *obj("Carousel/Level_3/Video").getComponent<WatchVideoLS>();
    eng::TextMesh& caption = *obj("Carousel/Level_3/Video/Caption").getComponent<eng::TextMesh>();
    EXPECT_EQ(caption.text, "Watch  3  Videos \n   To Unlock");
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f) << "revealed as its tile came into view";
    EXPECT_FALSE(shown("Carousel/Level_1/Video")) << "an unlocked tile has none";

    // Each round is one whole video. The clicked mark has to be cleared by its end, or the button
    // would still count as tapped in the next round.
    for (int left : {2, 1, 0}) {
        button.onTap();
        run(1.2f);
        EXPECT_EQ(button.currentValueIs(), left);
        EXPECT_FALSE(button.isClickedIs());
        const std::string list = eng::prefs().getString(SV::sv_LevelSelectionWatchVideoArray);
        // Just the third entry changes. The list is longer than the three tiles of this scene, and
        // the entries without a tile must be written back too.
        EXPECT_EQ(list, "3,3," + std::to_string(left) + ",3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,");
        if (left > 0) {
            EXPECT_EQ(caption.text, "Watch  " + std::to_string(left) + "  Videos \n   To Unlock");
        }
    }
    // Only the flag of level 3 is set, and level 2 keeps its 0. The progress value still rises to
    // 3, and this is what takes the button off level 2 although none of its videos were watched.
    EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), "1010000000");
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefLevels), 3);
    EXPECT_FALSE(shown("Carousel/Level_3/Video"));
    EXPECT_TRUE(obj("Carousel/Level_3").getComponent<eng::BoxCollider>()->enabled()) << "the tile takes taps";
    EXPECT_FALSE(shown("Carousel/Level_2/Video")) << "level 2 is below the progress now";

    // The counts read back the same when the screen opens again; a done button stays off.
    open(Flow::Level);
    // The flag and the count come from the save this time, since the scene and its objects are
    // new.
    EXPECT_FALSE(shown("Carousel/Level_3/Video"));
    EXPECT_EQ(obj("Carousel/Level_3/Video").getComponent<WatchVideoLS>()->currentValueIs(), 0);
}

// Damage is mended entry by entry. In "x,,-4,12" the unreadable and the empty entry become 3, the
// negative one becomes 0, and 12 stays. A short list is filled up with 3, and a number too large
// for an int also reads as 3. An empty text or a closing comma is no damage and logs nothing.
TEST_F(VideoRewardsTest, DamagedWatchVideoListsReadSafelyAndAreWrittenBackWhole) {
    struct Case {
        const char* stored;
        std::vector<int> readAs; // the first four entries
        bool logged;
    } cases[] = {
        {"3,3,2,3", {3, 3, 2, 3}, false},
        {"3,3,2,3,", {3, 3, 2, 3}, false},
        {"", {3, 3, 3, 3}, false},
        {"1,2", {1, 2, 3, 3}, true},
        {"x,,-4,12", {3, 3, 0, 12}, true},
        {",,,,,,,,", {3, 3, 3, 3}, true},
        {"99999999999999999999,1", {3, 1, 3, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        eng::prefs().setString(SV::sv_LevelSelectionWatchVideoArray, c.stored);
        const std::size_t from = eng::Log::lineCount();
        std::vector<int> counts = WatchVideoLS::ReadCounts(4);
        // A stored list may be longer than asked for, so the result is cut to the entries being
        // compared. One that came back too short would be filled with zeros here and fail.
        counts.resize(4);
        EXPECT_EQ(counts, c.readAs);
        EXPECT_EQ(eng::Log::contains("watch-video list", from), c.logged);
        // Reads the same saved list a second time; the log mark was taken before both reads, so a
        // repeated warning would count as 2.
        WatchVideoLS::ReadCounts(4);
        EXPECT_EQ(logged("watch-video list", from), c.logged ? 1 : 0) << "told once";
    }
    // The comma follows the last entry as well, and two-digit counts are written in full.
    EXPECT_EQ(WatchVideoLS::WriteCounts({3, 12, 0}), "3,12,0,");

    // A counted video on a damaged list keeps every other entry.
    eng::prefs().setString(SV::sv_LevelSelectionWatchVideoArray, "x,12");
    open(Flow::Level);
    obj("Carousel/Level_2/Video").getComponent<WatchVideoLS>()->onTap();
    run(1.2f);
    // The count for level 2 goes from 12 to 11, and the unreadable first entry is written as 3.
    // The list keeps its two entries, although the scene has three buttons.
    EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionWatchVideoArray), "3,11,");
}

TEST_F(VideoRewardsTest, AWinUnlocksTheNextLevelWithOrWithoutTheLevelScreen) {
    eng::prefs().setString(SV::sv_LevelSelectionArray, "1000000000");
    // Just the splash has been loaded at this point, so the unlock has to work on the saved flags
    // alone. Level 5 sets the fifth flag, and the levels before it stay locked.
    game::WatchVideoLSHandlerNew::UnlockAfterWin(5);
    EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), "1000100000");
    EXPECT_TRUE(eng::Log::contains("check::::1000100000"));
    // The ten stored flags grow to fourteen, with zeros for the levels in between.
    game::WatchVideoLSHandlerNew::UnlockAfterWin(14); // beyond the stored flags: lengthened
    EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), "10001000000001");
    game::WatchVideoLSHandlerNew::UnlockAfterWin(0); // no such level: refused, nothing written
    EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), "10001000000001");

    open(Flow::Level);
    // The same call with the level screen open, where buttons with counts of their own exist: it
    // sets the third flag and keeps the others, the one for level 14 included.
    game::WatchVideoLSHandlerNew::UnlockAfterWin(3);
    EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), "10101000000001");
    EXPECT_EQ(obj("Carousel/Level_3/Video").getComponent<WatchVideoLS>()->currentValueIs(), 3)
        << "a win counts no video of a button nobody tapped";
}

TEST_F(VideoRewardsTest, TheAdManagerCountsALaunchOnceAndOpensTheStorePages) {
    // The splash loaded in SetUp is the one launch counted here.
    EXPECT_EQ(eng::prefs().getInt(AdManager::kSessionCount), 1);
    // A missing key could also read as 0, so the key itself is checked: the first launch must have
    // stored it.
    EXPECT_TRUE(eng::prefs().hasKey(AdManager::kRateClick));
    EXPECT_EQ(eng::prefs().getInt(AdManager::kRateClick), 0);
    // The splash again: its copy goes without counting.
    ASSERT_TRUE(e.loadSceneFromJson(kSplash, "Splash"));
    run(1.1f);
    EXPECT_EQ(eng::prefs().getInt(AdManager::kSessionCount), 1);
    // Both scenes are searched, because the kept manager lives in the persistent one, while a copy
    // from the second splash would stand in the current one.
    int managers = 0;
    for (eng::Scene* s : {&e.persistentScene(), &e.scene()})
        for (eng::GameObject* g : s->allObjects()) managers += g->getComponent<AdManager>() != nullptr;
    EXPECT_EQ(managers, 1);

    AdManager& manager = *AdManager::Instance();
    manager.RateUS();
    // The page opens again but the saved value stays 1: it records that the player has gone to
    // rate, not how often.
    manager.RateUS();
    EXPECT_EQ(eng::prefs().getInt(AdManager::kRateClick), 1);
    manager.MoreGames();
    // Two visits to the rating page and one to the developer's page. The rating address is the
    // prefix with the package name appended.
    ASSERT_EQ(eng::AddressOpener::opened().size(), 3u);
    EXPECT_EQ(eng::AddressOpener::opened()[0], "https://store.example/app?id=com.parkade.test");
    EXPECT_EQ(eng::AddressOpener::opened()[2], "https://store.example/maker");

    // An address that is refused is not recorded as a rating.
    eng::prefs().setInt(AdManager::kRateClick, 0);
    // A file address is refused by the opener. The saved value was put back to 0 just before, so a
    // wrongly recorded rating would show as 1.
    manager.StorePagePrefix = "file:///etc/";
    manager.RateUS();
    EXPECT_EQ(eng::prefs().getInt(AdManager::kRateClick), 0);

    // The banner is already there without this test asking for one, so hiding it is a real change.
    EXPECT_TRUE(this->ads->bannerLoaded());
    manager.Hidebanner();
    EXPECT_FALSE(this->ads->bannerLoaded());
}

} // namespace
