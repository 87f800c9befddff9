/*
 * Plays one level from a JSON scene to its win, with the real components finding each other and
 * the test acting only as the player. The scene text links objects by path, such as
 * "Cars/Car1/Front", so renaming or moving an object means changing each path that leads to it.
 * Level choice, game state and progress pass through static variables and preferences, which are
 * filled in before the scene loads and read back once the spot is parked. After that the order is
 * fixed: a first frame, the wait for play to begin, the drive through the route gates, and the
 * park check.
 */
#include "LevelFixture.hpp"

#include "engine/ui/Text.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/PlayerManager.hpp"

namespace {

using SV = game::StaticVariables;

// A level as a scene file puts it together: the lifecycle, the level manager with two
// levels, one car with its park check, and a spot with markers, trigger and a route.
const char* kScene = R"({
  "name": "LevelScene",
  "objects": [
    { "name": "HUD", "children": [
        { "name": "Timer", "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
        { "name": "PlayArea" },
        { "name": "Win", "active": false },
        { "name": "Fail", "active": false },
        { "name": "Popup", "scale": [0, 0, 0], "children": [ { "name": "Warning", "components": [ { "type": "Text" } ] } ] }
    ] },
    { "name": "UI", "components": [ { "type": "UIHandler", "mg_playArea": "HUD/PlayArea",
        "mg_levelCompleteUI": "HUD/Win", "mg_levelFailUI": "HUD/Fail", "mg_parkBetterUI": "HUD/Popup",
        "mtext_warningText": "HUD/Popup/Warning" } ] },
    { "name": "Cars", "children": [
        { "name": "Car1", "active": false, "tag": "Player", "layer": "Player", "components": [
            { "type": "BoxCollider", "size": [1.8, 1, 4] },
            { "type": "Rigidbody", "isKinematic": true },
            { "type": "CollisionTriggerHandler" },
            { "type": "PlayerManager", "mt_raycastOrigin_Front": "Cars/Car1/Front", "mt_raycastOrigin_Back": "Cars/Car1/Back",
              "mt_raycastOrigin_Left": "Cars/Car1/Left", "mt_raycastOrigin_Right": "Cars/Car1/Right" } ],
          "children": [
            { "name": "Front", "position": [0, 0.5, 2.1] }, { "name": "Back", "position": [0, 0.5, -2.1] },
            { "name": "Left", "position": [-1, 0.5, 0] }, { "name": "Right", "position": [1, 0.5, 0] } ] }
    ] },
    { "name": "Levels", "children": [
        { "name": "Level1", "active": false, "components": [ { "type": "LevelData", "enum_missionType": "Crash",
            "mt_startPosition": "Levels/Level2/Start", "mi_numberOfParkings": 1, "mg_parkingPathArray": ["Levels/Level2/Spot"] } ] },
        { "name": "Level2", "active": false, "components": [ { "type": "LevelData", "enum_missionType": "TimerBased",
            "mt_startPosition": "Levels/Level2/Start", "mf_timer": [90], "mi_numberOfParkings": 1,
            "mg_parkingPathArray": ["Levels/Level2/Spot"] } ],
          "children": [
            { "name": "Start", "position": [0, 0, -40] },
            { "name": "Spot", "position": [0, 0, 0], "children": [
                { "name": "F", "tag": "FrontZone", "layer": "ParkingZone", "position": [0, 0.5, 5],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 2, 0.2] } ] },
                { "name": "B", "tag": "BackZone", "layer": "ParkingZone", "position": [0, 0.5, -5],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 2, 0.2] } ] },
                { "name": "L", "tag": "LeftZone", "layer": "ParkingZone", "position": [-3, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 2, 5] } ] },
                { "name": "R", "tag": "RightZone", "layer": "ParkingZone", "position": [3, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 2, 5] } ] },
                { "name": "Trigger", "tag": "ParkTrigger", "position": [0, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 3, 6] } ] },
                { "name": "Route", "components": [ { "type": "PathIndicator",
                    "script_pathArray": ["Levels/Level2/Spot/Route/1", "Levels/Level2/Spot/Route/2"] } ],
                  "children": [
                    { "name": "1", "position": [0, 0.5, -30], "components": [ { "type": "BoxCollider", "isTrigger": true,
                        "size": [6, 4, 1] }, { "type": "MeshRenderer" }, { "type": "PathIndicatorTrigger" } ] },
                    { "name": "2", "position": [0, 0.5, -15], "components": [ { "type": "BoxCollider", "isTrigger": true,
                        "size": [6, 4, 1] }, { "type": "MeshRenderer" }, { "type": "PathIndicatorTrigger" } ] } ] } ] } ] }
    ] },
    { "name": "GameManager", "components": [ { "type": "GameManager", "mtext_timer": "HUD/Timer/Text",
        "mg_playerCarArray": ["Cars/Car1"], "mg_playerCarArrayTrailer": [null] } ] },
    { "name": "LevelManager", "components": [ { "type": "LevelManager", "mg_levelDataArray": ["Levels/Level1", "Levels/Level2"] } ] },
    { "name": "Tutorial", "components": [ { "type": "TutorialHandler" } ] },
    { "name": "Achievements", "components": [ { "type": "AchievementHandler" } ] }
  ]
})";

// Adds nothing to the fixture, but the suite name becomes part of the temporary folder's name,
// which keeps this test's preference file apart from those of other suites.
class LevelSceneTest : public leveltest::LevelFixture {};

TEST_F(LevelSceneTest, ALevelFromASceneFileStartsCountsDownAndIsWonByParking) {
    eng::prefs().setInt(SV::sv_ipreftutorial, 1);
    game::SavedProgress::CreateDefaults();
    // Selections count from 1: level 2 is the second entry of mg_levelDataArray, "Levels/Level2",
    // and car 1 is the only entry of mg_playerCarArray. Both must be set before loading, since the
    // very first frame already acts on them.
    SV::sv_ilevelSelected = 2;
    SV::sv_iselectedCar = 1;
    ASSERT_TRUE(e.loadSceneFromJson(kScene, "LevelScene"));
    // Car and levels are all inactive in the scene text, so whatever is active after this frame
    // was switched on by the managers.
    e.frame(0.02);
    eng::GameObject* car = e.scene().find("Cars/Car1");
    ASSERT_TRUE(car && car->activeSelf());
    // The car has no position of its own in the scene; -40 is the z of "Levels/Level2/Start", the
    // chosen level's start position.
    EXPECT_NEAR(car->transform().position().z, -40.0f, 1e-4f);
    EXPECT_TRUE(e.scene().find("Levels/Level2")->activeSelf());
    EXPECT_FALSE(e.scene().find("Levels/Level1", true)->activeSelf());

    // 3.1 s makes 155 frames, enough for the level to reach Gameplay. This is an assertion because
    // the drive and the park check mean nothing in another state.
    run(3.1f);
    ASSERT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
    // The level's timer of 90 seconds reads as 1:30, with less than a second of play gone by.
    EXPECT_EQ(e.scene().find("HUD/Timer/Text")->getComponent<eng::Text>()->text, "1:30");

    // Drive along the route and stop square in the spot, then ask for the check with P.
    for (float z = -40.0f; z <= 0.0f; z += 1.0f) {
        // Steps of one unit with a frame after each let physics see the car inside both gates. The
        // gate at z = -30 is 1 deep and the car 4 long, so they overlap from z = -32 to z = -28,
        // five frames; a single jump to the spot would touch neither gate.
        car->transform().setPosition({0, 0, z});
        e.frame(0.02);
    }
    // The key is held for exactly one frame and then released, so the check is asked for once.
    e.input().queueKey(eng::Key::P, true);
    e.frame(0.02);
    e.input().queueKey(eng::Key::P, false);
    // The verdict comes a second after the check, so 55 frames carry the test just past it.
    run(1.1f);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelComplete);
    EXPECT_EQ(game::SavedProgress::ReadStars(2), 3);
    // One more than the level just won.
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefLevels), 3);
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), 2 * 425 + 500);
    EXPECT_TRUE(e.scene().find("HUD/Win")->activeSelf());
    // Winning swaps the two panels. The lookup passes true here, as for Level1 above, because the
    // object is expected to be inactive.
    EXPECT_FALSE(e.scene().find("HUD/PlayArea", true)->activeSelf());
}

} // namespace
