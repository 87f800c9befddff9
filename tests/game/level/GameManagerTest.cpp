/*
 * Checks how a level is set up, timed, parked, graded, paid and lost, first through the static
 * rules and then in a small world built in code. A fixture test calls build(), which leaves the
 * chosen level waiting, then startLevel() to begin play, and parkOneSpot() in place of real
 * parking detection. The chosen level, the chosen car and the game state are static values, and
 * results go to the saved preferences, so tests that loop over cases write their starting values
 * again for each one. The fixture's pointers belong to the current scene.
 */
#include "LevelFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/level/AchievementHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/LevelManager.hpp"
#include "game/ui/UIHandler.hpp"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace {

using game::e_GameState;
using game::e_MissionType;
using game::GameManager;
using game::SavedProgress;
using game::UIHandler;
using SV = game::StaticVariables;

// The minutes are split off first and the remaining seconds rounded afterwards, with no carry:
// 119.6 s is 1 minute and 59.6 s, which reads "1:60". In the same way 0.4 s already reads "0:00".
TEST(GameManagerRules, CountdownText) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{75.0f, "1:15"}, {119.6f, "1:60"}, {5.2f, "0:05"},   {60.0f, "1:00"},
                 {0.4f, "0:00"},  {59.5f, "0:60"},  {600.0f, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(GameManager::FormatTimer(c.seconds), c.text) << c.seconds;
}

// Timed levels are graded by the share of the countdown that is left. The rows close in on the
// steps: 6 of 60 s (10 %) gives 1 star and 6.6 s (11 %) gives 2, while 36.5 s (60.8 %) gives 2 and
// 37 s (61.7 %) gives 3.
TEST(GameManagerRules, StarGrading) {
    struct Case {
        float left, initial;
        int stars;
    } timed[] = {{30, 60, 2},    {6, 60, 1},     {40, 60, 3},   {60, 60, 3},
                 {37.0f, 60, 3}, {36.5f, 60, 2}, {6.6f, 60, 2}, {0.1f, 60, 1}};
    for (const Case& c : timed) EXPECT_EQ(GameManager::StarsForTimeLeft(c.left, c.initial), c.stars) << c.left;
    // Levels without a countdown are graded by time played, and both limits belong to the better
    // grade: exactly 45 s still earns 3 stars and exactly 90 s still earns 2.
    struct Played {
        float seconds;
        int stars;
    } crash[] = {{10, 3}, {45, 3}, {45.1f, 2}, {90, 2}, {90.5f, 1}, {400, 1}};
    for (const Played& c : crash) EXPECT_EQ(GameManager::StarsForPlayTime(c.seconds), c.stars) << c.seconds;
}

// The award is 500 plus the level number times 125, 275 or 425 for 1, 2 or 3 stars. Level 12 with
// 2 stars gives 12 * 275 + 500 = 3800. A star count outside 1..3 pays nothing, not even the 500.
TEST(GameManagerRules, CoinAwards) {
    struct Case {
        int level, stars, coins;
    } cases[] = {{1, 1, 625},   {1, 2, 775},   {1, 3, 925},    {12, 1, 2000}, {12, 2, 3800}, {12, 3, 5600},
                 {24, 1, 3500}, {24, 2, 7100}, {24, 3, 10700}, {5, 0, 0},     {5, 4, 0}};
    for (const Case& c : cases) EXPECT_EQ(UIHandler::CoinAward(c.level, c.stars), c.coins) << c.level << "/" << c.stars;
}

// Describes one level for build(). The defaults give a timed level with one spot and 60 s, so a
// test names just the fields it cares about.
struct LevelSetup {
    e_MissionType type = e_MissionType::TimerBased;
    // One countdown in seconds per spot, in parking order; empty for a level without a countdown.
    std::vector<float> timers{60.0f};
    int spots = 1;
    glm::vec3 start{0.0f};
    float yaw = 0.0f;
};

class GameManagerTest : public leveltest::LevelFixture {
protected:
    /// Builds the gameplay world: cars, levels with their spots, the HUD pieces, the chase
    /// camera, then the lifecycle and the level manager; one frame later the level is set up.
    void build(const std::vector<LevelSetup>& setups, int level, int car = 1) {
        // The selection has to be in place before the level manager is activated at the end, since
        // that is what the level is chosen by.
        SV::sv_ilevelSelected = level;
        SV::sv_iselectedCar = car;

        e.scene().createObject("Achievements").addComponent<game::AchievementHandler>();
        eng::GameObject& cam = e.scene().createObject("Car Camera Rig");
        chase = &cam.addComponent<eng::ChaseCamera>();

        for (int c = 1; c <= 2; ++c) {
            eng::GameObject& g = e.scene().createObject("Car" + std::to_string(c));
            // Both cars start inactive, so an active car afterwards proves that the level setup
            // picked it.
            g.setActive(false);
            cars.push_back(&g);
        }
        for (std::size_t n = 0; n < setups.size(); ++n) {
            const LevelSetup& s = setups[n];
            eng::GameObject& lv = e.scene().createObject("Level" + std::to_string(n + 1));
            // Kept inactive while its data is filled in; setup later activates the selected level
            // and leaves the others off.
            lv.setActive(false);
            auto& data = lv.addComponent<game::LevelData>();
            eng::GameObject& start = e.scene().createObject("Start", &lv.transform());
            start.transform().setPosition(s.start);
            start.transform().setEulerAngles({0.0f, s.yaw, 0.0f});
            data.enum_missionType = s.type;
            data.mt_startPosition = &start.transform();
            data.mf_timer = s.timers;
            data.mi_numberOfParkings = s.spots;
            std::vector<eng::GameObject*> spotObjects;
            for (int i = 0; i < s.spots; ++i) {
                eng::GameObject& spot = e.scene().createObject("Spot" + std::to_string(i + 1), &lv.transform());
                // The first spot alone starts active. The next one is switched on when the spot
                // before it has been parked.
                spot.setActive(i == 0);
                addSpotParts(spot);
                data.mg_parkingPathArray.push_back(&spot);
                spotObjects.push_back(&spot);
            }
            levels.push_back(&lv);
            spotsOf.push_back(spotObjects);
        }

        eng::GameObject& hud = e.scene().createObject("HUD");
        // The label sits under its own display object, because a level without a countdown hides
        // that parent and not just the text.
        eng::GameObject& timerDisplay = e.scene().createObject("Timer", &hud.transform());
        eng::GameObject& timerLabel = e.scene().createObject("TimerText", &timerDisplay.transform());
        timer = &timerLabel.addComponent<eng::Text>();
        playArea = &e.scene().createObject("PlayArea", &hud.transform());
        winPanel = &e.scene().createObject("LevelComplete", &hud.transform());
        winPanel->setActive(false);
        failPanel = &e.scene().createObject("LevelFail", &hud.transform());
        failPanel->setActive(false);
        eng::GameObject& uiObject = e.scene().createObject("UIHandler");
        // Activating an object runs its components' start-up code, so the object stays inactive
        // until the panels are assigned. The GameManager and LevelManager objects below follow the
        // same order.
        uiObject.setActive(false);
        ui = &uiObject.addComponent<UIHandler>();
        ui->mg_playArea = playArea;
        ui->mg_levelCompleteUI = winPanel;
        ui->mg_levelFailUI = failPanel;
        uiObject.setActive(true);

        eng::GameObject& gmObject = e.scene().createObject("GameManager");
        gmObject.setActive(false);
        gm = &gmObject.addComponent<GameManager>();
        gm->mtext_timer = timer;
        for (auto* c : cars) gm->mg_playerCarArray.push_back(c);
        // Gives the trailer list one slot per car, so that a car's index fits both lists.
        gm->mg_playerCarArrayTrailer.resize(cars.size());
        gmObject.setActive(true);

        // Comes last because it brings together the levels, the cars and the GameManager made
        // above.
        eng::GameObject& lmObject = e.scene().createObject("LevelManager");
        lmObject.setActive(false);
        auto& lm = lmObject.addComponent<game::LevelManager>();
        for (auto* l : levels) lm.mg_levelDataArray.push_back(l);
        lmObject.setActive(true);
        e.frame(0.02);
    }

    void startLevel() {
        // The start is a timed sequence even with a delay of zero, so it takes the following frame
        // to reach Gameplay.
        gm->startSequence(gm->DelayInGameStart(0.0f));
        e.frame(0.02);
        ASSERT_EQ(SV::enum_GameState, e_GameState::Gameplay);
    }

    /// What parking detection does for a correctly parked spot.
    bool parkOneSpot() {
        // The count goes down first because the check works on the spots that are left. With spots
        // remaining, the check moves on to the next one and the result is false. True means that
        // the last spot was parked, not that the win was accepted: after a lost level
        // LevelComplete() changes nothing.
        --gm->mi_numberOfParkings;
        if (!gm->CheckIfParkingComplete()) return false;
        gm->LevelComplete();
        return true;
    }

    eng::ChaseCamera* chase = nullptr;
    std::vector<eng::GameObject*> cars, levels;
    // Indexed by level and then by spot, both from zero: spotsOf[0][1] is the second spot of level
    // 1.
    std::vector<std::vector<eng::GameObject*>> spotsOf;
    eng::Text* timer = nullptr;
    eng::GameObject* playArea = nullptr;
    eng::GameObject* winPanel = nullptr;
    eng::GameObject* failPanel = nullptr;
    UIHandler* ui = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, SetUpActivatesOnlyTheSelectedLevelAndPlacesTheCarAtItsStart) {
    // Level and car numbers count from 1, so the selection (2, 2) has to end up at index 1 in both
    // lists.
    build({LevelSetup{.start = {5, 0, 5}, .yaw = 0}, LevelSetup{.timers = {75}, .start = {-20, 0.5f, 40}, .yaw = 90},
           LevelSetup{.start = {9, 9, 9}}},
          2, 2);
    EXPECT_FALSE(levels[0]->activeSelf());
    EXPECT_TRUE(levels[1]->activeSelf());
    EXPECT_FALSE(levels[2]->activeSelf());
    EXPECT_FALSE(cars[0]->activeSelf());
    ASSERT_TRUE(cars[1]->activeSelf());
    const glm::vec3 p = cars[1]->transform().position();
    EXPECT_NEAR(p.x, -20.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.z, 40.0f, 1e-4f);
    EXPECT_NEAR(cars[1]->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(chase->target(), &cars[1]->transform());
    EXPECT_EQ(gm->mi_numberOfParkings, 1);
    EXPECT_FLOAT_EQ(gm->mf_remainingTime, 75.0f);
    EXPECT_FLOAT_EQ(gm->mf_timeSetInitial, 75.0f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::None);
    EXPECT_EQ(timer->text, "1:15"); // the loaded countdown shows before play starts

    // Nothing counts down before the level starts; the start waits its delay.
    gm->startSequence(gm->DelayInGameStart(3.0f));
    run(2.9f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::None);
    EXPECT_FLOAT_EQ(gm->mf_remainingTime, 75.0f);
    // 3.1 s have now passed, just beyond the delay of 3 s.
    run(0.2f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay);
    // Up to a tenth of a second of play has gone, and 74.9 s still rounds to 75. Ten seconds later
    // about 64.9 s are left, which reads "1:05".
    EXPECT_EQ(timer->text, "1:15");
    run(10.0f);
    EXPECT_EQ(timer->text, "1:05");
}

TEST_F(GameManagerTest, ALevelNumberWithoutALevelObjectIsLoggedAndNothingStarts) {
    const std::size_t from = eng::Log::lineCount();
    // The world has two levels, so number 7 points past the end of the list. Neither level may be
    // switched on in its place.
    build({LevelSetup{}, LevelSetup{}}, 7);
    EXPECT_TRUE(eng::Log::contains("Level 7 has no level object", from));
    EXPECT_FALSE(levels[0]->activeSelf());
    EXPECT_FALSE(levels[1]->activeSelf());
    EXPECT_FALSE(gm->script_levelData);
}

TEST_F(GameManagerTest, TwoSpotsRunInSequenceEachWithItsOwnCountdown) {
    build({LevelSetup{.timers = {60, 45}, .spots = 2}}, 1);
    ASSERT_TRUE(spotsOf[0][0]->activeSelf());
    ASSERT_FALSE(spotsOf[0][1]->activeSelf());
    startLevel();
    run(20.0f);
    EXPECT_FALSE(parkOneSpot());
    EXPECT_FALSE(spotsOf[0][0]->activeSelf());
    EXPECT_TRUE(spotsOf[0][1]->activeSelf());
    // The second spot starts with its own 45 s; the 40 s left over from the first are dropped.
    EXPECT_FLOAT_EQ(gm->mf_remainingTime, 45.0f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay);
    EXPECT_TRUE(eng::Log::contains("Park number: 1"));
    EXPECT_TRUE(eng::Log::contains("Next Target"));

    run(15.0f); // 30 of 45 s left: 66 % -> 3 stars
    EXPECT_TRUE(parkOneSpot());
    EXPECT_EQ(SV::enum_GameState, e_GameState::LevelComplete);
    // The grade is measured against the last spot's countdown. Against the first spot's 60 s, the
    // same 30 s would be 50 % and earn 2 stars.
    EXPECT_EQ(SavedProgress::ReadStars(1), 3);
    EXPECT_TRUE(winPanel->activeSelf());
    EXPECT_FALSE(playArea->activeSelf());
}

TEST_F(GameManagerTest, TheCountdownTurnsRedInItsLastTenSecondsAndBackForTheNextSpot) {
    build({LevelSetup{.timers = {12, 45}, .spots = 2}}, 1);
    // Remembered before play starts, as the red warning has to give way to exactly this colour
    // again.
    const eng::Color own = timer->color;
    EXPECT_EQ(gm->CurrentSpot(), spotsOf[0][0]);
    startLevel();
    run(1.9f); // just over 10 s left
    EXPECT_EQ(timer->color, own);
    // About 2.1 s of the 12 have passed, so roughly 9.9 s are left and the warning is on.
    run(0.2f);
    EXPECT_GT(timer->color.r, 0.9f);
    EXPECT_LT(timer->color.g, 0.5f);
    EXPECT_FLOAT_EQ(timer->color.a, own.a);
    EXPECT_FALSE(parkOneSpot()); // the next spot brings a full countdown
    EXPECT_EQ(timer->color, own);
    EXPECT_EQ(gm->CurrentSpot(), spotsOf[0][1]);
    EXPECT_TRUE(parkOneSpot());
    // With the last spot parked there is no current target, and callers get null.
    EXPECT_EQ(gm->CurrentSpot(), nullptr);
}

// The scene opens out of black from the very first frame instead of holding it.
TEST_F(GameManagerTest, TheEntryFadeClearsFromTheFirstFrame) {
    eng::GameObject& fadeObject = e.scene().createObject("Fade");
    auto& fade = fadeObject.addComponent<eng::Image>();
    fade.color = {0, 0, 0, 1};
    // Switched off beforehand to show that the GameManager enables the image itself, as soon as
    // its object is activated.
    fade.setEnabled(false);
    eng::GameObject& g = e.scene().createObject("GameManager");
    g.setActive(false);
    g.addComponent<GameManager>().fadeImage = &fade;
    g.setActive(true);
    EXPECT_TRUE(fade.enabled());
    EXPECT_FLOAT_EQ(fade.color.a, 1.0f);
    // One frame of a fade lasting about a second takes the alpha from 1 to roughly 0.98, which
    // fits between the two limits below. At about 0.52 s it is near one half, and after a little
    // more than 1 s the image is switched off.
    e.frame(1.0 / 60.0);
    EXPECT_LT(fade.color.a, 1.0f);
    EXPECT_GT(fade.color.a, 0.95f);
    run(0.5f);
    EXPECT_NEAR(fade.color.a, 0.5f, 0.05f);
    run(0.55f);
    EXPECT_FALSE(fade.enabled());
}

TEST_F(GameManagerTest, WinsStoreTheBestStarsTheUnlockedLevelAndTheCoins) {
    struct Case {
        const char* name;
        int level;
        int storedLevels;  ///< "sv_iprefLevels" before (0: fresh defaults)
        int storedStars;   ///< the level's star key before
        float secondsLeft; ///< of a 60 s countdown
        // The unlocked level is the larger of the stored one and the level won plus one: winning
        // level 5 with 9 stored leaves 9. The stars are the better of the stored and the new
        // result.
        int levelsAfter, starsAfter;
        // One character per level from the left, so a win on level n sets the one at index n:
        // level 5 sets the sixth. Level 12 needs index 12, and the ten default flags grow to
        // thirteen.
        const char* flagsAfter;
        // Paid for the stars of this win, not for the stored best. The second case keeps its 3
        // stars but earns the 2-star amount, 5 * 275 + 500 = 1875.
        int coins;
    } cases[] = {
        {"fresh level 1, 2 stars", 1, 0, 0, 30, 2, 2, "1100000000", 775},
        {"a better result is kept", 5, 5, 3, 30, 6, 3, "1000010000", 5 * 275 + 500},
        {"a higher unlock stays", 5, 9, 0, 59, 9, 3, "1000010000", 5 * 425 + 500},
        {"one above is rewritten", 5, 6, 1, 5, 6, 1, "1000010000", 5 * 125 + 500},
        {"flags are lengthened", 12, 12, 0, 40, 13, 3, "1000000000001", 5600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.resetScene();
        // build() appends to these lists, so without clearing them levels[0] would still point
        // into the scene that was just reset.
        cars.clear();
        levels.clear();
        spotsOf.clear();
        auto& p = eng::prefs();
        // Resetting the scene does not bring the saved values back to their start, so every value
        // the checks depend on is written again here.
        SavedProgress::CreateDefaults();
        p.setInt(SV::sv_iprefLevels, c.storedLevels ? c.storedLevels : 1);
        p.setInt(SV::sv_iprefMoneyEarned, 0);
        p.setString(SV::sv_LevelSelectionArray, SavedProgress::kDefaultLevelFlags);
        p.setInt(SavedProgress::StarsKey(c.level), c.storedStars);

        // Makes as many default levels as the number played, so the level under test is the last
        // in the list.
        std::vector<LevelSetup> setups(static_cast<std::size_t>(c.level));
        build(setups, c.level);
        startLevel();
        // Sets the time directly instead of playing it out. No frame runs before the parking, so
        // 30 of 60 s is graded as exactly 50 %.
        gm->mf_remainingTime = c.secondsLeft;
        EXPECT_TRUE(parkOneSpot());
        EXPECT_EQ(p.getInt(SV::sv_iprefLevels), c.levelsAfter);
        EXPECT_EQ(SavedProgress::ReadStars(c.level), c.starsAfter);
        EXPECT_EQ(p.getString(SV::sv_LevelSelectionArray), c.flagsAfter);
        EXPECT_EQ(p.getInt(SV::sv_iprefMoneyEarned), c.coins);

        // The earned coins count up on the win panel after 3 s; the total shows at once.
        eng::Text& earned = e.scene().createObject("Earned").addComponent<eng::Text>();
        eng::Text& total = e.scene().createObject("Total").addComponent<eng::Text>();
        // The labels are attached after the win but well inside the 3 s wait, early enough for the
        // count-up to find them.
        ui->mtext_cashEarned = &earned;
        ui->mtext_playerMoney = &total;
        run(2.9f);
        EXPECT_EQ(earned.text, "");
        // 3.6 s after the win the count-up has finished and shows the full amount.
        run(0.7f);
        EXPECT_EQ(earned.text, std::to_string(c.coins));
        EXPECT_EQ(total.text, std::to_string(c.coins));

        // A second report of the same win changes nothing.
        gm->LevelComplete();
        EXPECT_EQ(p.getInt(SV::sv_iprefMoneyEarned), c.coins);
    }
}

// Level 3 appears twice to show that a repeated win is reported again. Level 24 reports
// "GameComplete" without "12 Levels done", so these reports go by the exact level number and not
// by having passed it.
TEST_F(GameManagerTest, WinsReportTheirAchievementsEveryTime) {
    struct Case {
        int level;
        bool allGoldBefore;
        std::vector<const char*> lines;
    } cases[] = {
        {3, false, {"3rd Level done"}}, {3, false, {"3rd Level done"}},       {12, false, {"12 Levels done"}},
        {24, false, {"GameComplete"}},  {5, true, {"All Levels Gold Medal"}}, {5, false, {}},
    };
    const char* all[] = {"3rd Level done", "12 Levels done", "GameComplete", "All Levels Gold Medal"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        e.resetScene();
        cars.clear();
        levels.clear();
        spotsOf.clear();
        // Writes the stars of all 24 levels for each case, since wins from earlier cases are still
        // saved. With 3 stars everywhere, the untouched 60 s on level 5 keep the set complete;
        // with 0 elsewhere, one good win is not enough.
        for (int n = 1; n <= 24; ++n) eng::prefs().setInt(SavedProgress::StarsKey(n), c.allGoldBefore ? 3 : 0);
        build(std::vector<LevelSetup>(static_cast<std::size_t>(c.level)), c.level);
        startLevel();
        const std::size_t from = eng::Log::lineCount();
        EXPECT_TRUE(parkOneSpot());
        // Goes through all the known lines, so a report that should be missing is checked as well
        // as one that should be there.
        for (const char* line : all) {
            const bool expected = std::find_if(c.lines.begin(), c.lines.end(),
                                               [&](const char* l) { return std::string(l) == line; }) != c.lines.end();
            EXPECT_EQ(eng::Log::contains(line, from), expected) << line;
        }
    }
}

TEST_F(GameManagerTest, TheCountdownRunningOutLosesTheLevelAndAWinAfterwardsIsIgnored) {
    build({LevelSetup{.timers = {5.2f}}}, 1);
    // Stands for a panel that is already open when the time runs out; the loss has to close it.
    eng::GameObject& preFail = e.scene().createObject("PreFail"); // open when the time runs out
    gm->mg_preLevelFailUI = &preFail;
    startLevel();
    e.frame(0.02);
    EXPECT_EQ(timer->text, "0:05");
    // Less than 0.2 s are left now. That rounds to "0:00" although play is still on, so the text
    // reaches zero before the level is lost.
    run(5.0f);
    const std::string lastText = timer->text;
    EXPECT_EQ(lastText, "0:00");
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay);
    const std::size_t from = eng::Log::lineCount();
    run(0.5f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::LevelFail);
    EXPECT_TRUE(eng::Log::contains("Show level fail", from));
    EXPECT_TRUE(failPanel->activeSelf());
    EXPECT_FALSE(preFail.activeSelf());
    // The label must stay at its last text and not run on into negative time.
    EXPECT_EQ(timer->text, lastText);

    // True here just says that the spot count reached zero. The three checks below show that the
    // win itself was refused: the state stays, no win panel opens and no stars are written.
    EXPECT_TRUE(parkOneSpot());
    EXPECT_EQ(SV::enum_GameState, e_GameState::LevelFail);
    EXPECT_FALSE(winPanel->activeSelf());
    EXPECT_FALSE(eng::prefs().hasKey(SavedProgress::StarsKey(1)));
}

TEST_F(GameManagerTest, CrashLevelsHideTheTimerAndAreGradedByPlayTime) {
    build({LevelSetup{.type = e_MissionType::Crash, .timers = {}}}, 1);
    EXPECT_FALSE(timer->transform().parent()->gameObject().activeSelf());
    startLevel();
    run(50.0f);
    // The tolerance leaves room for the frames of 1/50 s, including the one spent in startLevel().
    EXPECT_NEAR(gm->mf_playTime, 50.0f, 0.05f);
    EXPECT_FLOAT_EQ(gm->mf_remainingTime, 0.0f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay); // no countdown to run out
    EXPECT_TRUE(parkOneSpot());
    // 50 s lie between the limits of 45 and 90 s, so the win earns 2 stars, and level 1 then pays
    // 275 + 500 = 775 coins.
    EXPECT_EQ(SavedProgress::ReadStars(1), 2);
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), 775);
}

TEST_F(GameManagerTest, ALevelWithoutMissionTypeIsLoggedAndItsWinOnlyUnlocks) {
    const std::size_t from = eng::Log::lineCount();
    // The setup still carries the default 60 s, but without a mission type that countdown is not
    // loaded and the remaining time stays 0.
    build({LevelSetup{.type = e_MissionType::None}}, 1);
    EXPECT_TRUE(eng::Log::contains("Mission Type Not Set", from));
    startLevel();
    run(1.0f);
    EXPECT_FLOAT_EQ(gm->mf_remainingTime, 0.0f);
    // The win goes through far enough to open level 2, but there is no rule to grade it by, so no
    // stars are saved and the win panel stays closed.
    EXPECT_TRUE(parkOneSpot());
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefLevels), 2);
    EXPECT_FALSE(eng::prefs().hasKey(SavedProgress::StarsKey(1)));
    EXPECT_FALSE(winPanel->activeSelf());
}

} // namespace
