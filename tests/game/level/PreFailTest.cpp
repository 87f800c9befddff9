// Crashes, save points and slow motion on a small level: one car on a floor, one timed spot
// far away, two save points on the way and a slow-motion zone with a side camera.
#include "LevelFixture.hpp"

#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/ui/Image.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/SavePoint.hpp"
#include "game/level/SavePointHandler.hpp"
#include "game/level/SavePoint_GTA.hpp"

#include <nlohmann/json.hpp>

namespace {

using game::e_GameState;
using game::GameManager;
using SV = game::StaticVariables;

// The route runs along +Z: the start at z = -40, the save points at -20 and 0, the spot at 60. The
// slow-motion box covers x 28 to 32, well off that line, so no drive along the route slows time.
// The 0.8 alpha of FadeRetry is the full fade that a later test expects again after each resume.
const char* kScene = R"({
  "name": "Game_Theme_1",
  "objects": [
    { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
    { "name": "Main Camera", "components": [ { "type": "Camera" } ] },
    { "name": "SideCamera", "active": false, "components": [ { "type": "Camera" } ] },
    { "name": "HUD", "children": [
        { "name": "Timer", "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
        { "name": "PlayArea" },
        { "name": "Win", "active": false },
        { "name": "Fail", "active": false },
        { "name": "CheckPoint", "active": false },
        { "name": "FadeRetry", "components": [ { "type": "Image", "color": [0, 0, 0, 0.8], "enabled": false } ] },
        { "name": "PreFail", "active": false, "children": [
            { "name": "Watch_Video" }, { "name": "Resume_Text", "active": false } ] }
    ] },
    { "name": "UI", "components": [ { "type": "UIHandler", "mg_playArea": "HUD/PlayArea",
        "mg_levelCompleteUI": "HUD/Win", "mg_levelFailUI": "HUD/Fail" } ] },
    { "name": "Cars", "children": [
        { "name": "Car1", "active": false, "tag": "Player", "layer": "Player", "components": [
            { "type": "Rigidbody", "mass": 1000 },
            { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.8, 1, 4] },
            { "type": "VehicleController" } ] }
    ] },
    { "name": "Levels", "children": [
        { "name": "Level1", "active": false, "components": [ { "type": "LevelData", "enum_missionType": "TimerBased",
            "mt_startPosition": "Levels/Level1/Start", "mf_timer": [90], "mi_numberOfParkings": 1,
            "mg_parkingPathArray": ["Levels/Level1/Spot"] } ],
          "children": [
            { "name": "Start", "position": [0, 0.2, -40] },
            { "name": "Spot", "position": [0, 0, 60], "children": [
                { "name": "F", "tag": "FrontZone", "layer": "ParkingZone", "position": [0, 0.5, 3.2],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 1, 0.2] } ] },
                { "name": "B", "tag": "BackZone", "layer": "ParkingZone", "position": [0, 0.5, -3.2],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 1, 0.2] } ] },
                { "name": "L", "tag": "LeftZone", "layer": "ParkingZone", "position": [-1.8, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 1, 6] } ] },
                { "name": "R", "tag": "RightZone", "layer": "ParkingZone", "position": [1.8, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 1, 6] } ] },
                { "name": "Trigger", "tag": "ParkTrigger", "position": [0, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2.8, 1, 5.6] } ] } ] },
            { "name": "SavePoint", "position": [0, 1, -20], "rotation": [0, 90, 0], "components": [
                { "type": "BoxCollider", "isTrigger": true, "size": [8, 4, 1] }, { "type": "SavePoint_GTA" }, { "type": "SavePoint" } ] },
            { "name": "SavePoint1", "position": [0, 1, 0], "components": [
                { "type": "BoxCollider", "isTrigger": true, "size": [8, 4, 1] }, { "type": "SavePoint_GTA" }, { "type": "SavePoint" } ] },
            { "name": "Slow", "position": [30, 1, 0], "components": [
                { "type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4] },
                { "type": "Slowmotion", "cameras": ["SideCamera"] } ] }
          ] }
    ] },
    { "name": "SavePoints", "components": [ { "type": "SavePointHandler" } ] },
    { "name": "GameManager", "components": [ { "type": "GameManager", "mtext_timer": "HUD/Timer/Text",
        "mg_playerCarArray": ["Cars/Car1"], "mg_playerCarArrayTrailer": [null], "checkPointText": "HUD/CheckPoint",
        "mg_preLevelFailUI": "HUD/PreFail", "Watch_Video": "HUD/PreFail/Watch_Video",
        "Resume_Text": "HUD/PreFail/Resume_Text", "fadeImageRetry": "HUD/FadeRetry" } ] },
    { "name": "LevelManager", "components": [ { "type": "LevelManager", "mg_levelDataArray": ["Levels/Level1"] } ] }
  ]
})";

// gm and car point into the current scene and own nothing. They are fetched anew by load(), and a
// test that lets a crash reload the level must not use them afterwards.
class PreFailTest : public leveltest::LevelFixture {
protected:
    // Static fields outlive a scene and a test, so they get fixed values before the level loads; a
    // leftover save point count would spoil the totals of 1 and 2 expected later. Level and car
    // numbers count from 1.
    void SetUp() override {
        LevelFixture::SetUp();
        game::SavePoint_GTA::savePointNum = 0;
        SV::sv_ilevelSelected = 1;
        SV::sv_iselectedCar = 1;
        e.content().addScene("Game_Theme_1", nlohmann::json::parse(kScene));
        load();
    }
    /// Loads the level scene afresh (the switch happens at the end of a frame) and begins it.
    void load() {
        // A failed ASSERT ends load() alone. Called from SetUp, the recorded fatal failure also
        // keeps the test body from running; a test that calls load() itself goes on with its next
        // line.
        ASSERT_TRUE(e.loadScene("Game_Theme_1"));
        e.frame(0.02);
        e.frame(0.02);
        begin();
    }
    /// Starts the freshly loaded level at once, as its starter does after its delay.
    void begin() {
        gm = GameManager::staticscript.get();
        ASSERT_NE(gm, nullptr);
        car = e.find("Cars/Car1");
        ASSERT_NE(car, nullptr);
        // With a delay of zero the start sequence needs just the next frame to reach Gameplay, the
        // state in which a crash counts.
        gm->startSequence(gm->DelayInGameStart(0.0f));
        e.frame(0.02);
        ASSERT_EQ(SV::enum_GameState, e_GameState::Gameplay);
    }
    /// Puts the car somewhere at once, at rest.
    void place(glm::vec3 p) {
        // The car jumps rather than drives, so the target has to make its box overlap a trigger.
        // At z = -18 the 4-unit car spans -20 to -16 and touches the save point centred on -20.
        // The short run gives the physics time to notice the overlap.
        car->transform().setPosition(p);
        car->getComponent<eng::Rigidbody>()->setVelocity(glm::vec3(0.0f));
        run(0.1f);
    }
    // The true flag includes switched-off objects, which the tests need for panels that must be
    // hidden. Callers use the result unchecked, so the path has to exist in kScene.
    eng::GameObject* object(const char* path) { return e.scene().find(path, true); }
    glm::vec3 carPos() { return car->transform().position(); }

    GameManager* gm = nullptr;
    eng::GameObject* car = nullptr;
};

TEST_F(PreFailTest, ACrashBeforeAnySavePointRestartsTheLevelOneSecondLater) {
    // Five seconds take the countdown below 90, so reading 90 at the end shows that it started
    // anew.
    run(5.0f);
    gm->PreLevelFail();
    EXPECT_TRUE(object("HUD/PreFail")->activeSelf());
    EXPECT_FALSE(object("HUD/PreFail/Watch_Video")->activeSelf());
    EXPECT_TRUE(object("HUD/PreFail/Resume_Text")->activeSelf());
    EXPECT_TRUE(eng::Log::contains("pre game fail"));
    run(0.9f);
    EXPECT_EQ(GameManager::staticscript.get(), gm) << "not before the second is up";
    // This makes 1.1 s in total: past the second, with room for the scene switch. gm belongs to
    // the old scene from here on, so the checks use a newly fetched manager.
    run(0.2f);
    // A fresh scene: a new lifecycle, the countdown back at the start, the level not yet begun.
    GameManager* again = GameManager::staticscript.get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SV::enum_GameState, e_GameState::None);
    EXPECT_FLOAT_EQ(again->mf_remainingTime, 90.0f);
    EXPECT_FALSE(object("HUD/PreFail")->activeSelf());
}

TEST_F(PreFailTest, ACrashAfterASavePointPutsTheCarBackThereAndKeepsTheCountdown) {
    place({0.0f, 0.3f, -25.0f});
    place({0.0f, 0.3f, -18.0f}); // through the first save point
    // The scene puts the save point at y = 1, and passing it lowers it to the car's 0.3. The
    // resume reuses that height, so the car does not drop from 1.
    const float passedAt = object("Levels/Level1/SavePoint")->transform().position().y;
    EXPECT_NEAR(passedAt, 0.3f, 0.02f) << "moved to the car's height as it passed";
    EXPECT_EQ(game::SavePointHandler::_instance->LastSavePointTransform.get(),
              &object("Levels/Level1/SavePoint")->transform());
    EXPECT_FALSE(object("Levels/Level1/SavePoint")->activeSelf());
    EXPECT_EQ(game::SavePoint_GTA::savePointNum, 1);

    place({12.0f, 0.3f, 10.0f}); // somewhere else, away from the route
    run(3.0f);
    const float before = gm->mf_remainingTime;
    gm->PreLevelFail();
    // Just past the one-second wait, so the car is back but still held: repair requested,
    // handbrake on, gravity off. The second run below has to undo all three.
    run(1.02f);
    EXPECT_FALSE(object("HUD/PreFail")->activeSelf());
    EXPECT_EQ(GameManager::staticscript.get(), gm) << "no reload";
    EXPECT_NEAR(carPos().x, 0.0f, 0.05f);
    EXPECT_NEAR(carPos().z, -20.0f, 0.05f);
    EXPECT_NEAR(carPos().y, passedAt, 0.05f) << "the height the car had when it passed";
    EXPECT_LT(gm->mf_remainingTime, before - 0.9f) << "the countdown kept running";
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay);

    auto* vc = car->getComponent<eng::VehicleController>();
    auto* body = car->getComponent<eng::Rigidbody>();
    EXPECT_TRUE(vc->repairRequested());
    EXPECT_GE(vc->handbrakeInput(), 1000000.0f);
    EXPECT_FALSE(body->useGravity());
    run(1.0f);
    EXPECT_FALSE(vc->repairRequested());
    EXPECT_EQ(vc->handbrakeInput(), 0.0f);
    EXPECT_TRUE(body->useGravity());
}

// Two rounds matter: the first one ends with the alpha faded down, so the second shows that a
// resume puts it back to 0.8.
TEST_F(PreFailTest, EveryResumeFadesOutFromTheFullFade) {
    // A save point must be passed first. Without one the crash would reload the level, and the
    // fade pointer would belong to a scene that is gone.
    place({0.0f, 0.3f, -18.0f});
    auto* fade = object("HUD/FadeRetry")->getComponent<eng::Image>();
    for (int resume = 1; resume <= 2; ++resume) {
        SCOPED_TRACE(resume);
        gm->PreLevelFail();
        // At 1.1 s after the crash the resume is about 0.1 s old and the alpha still full; at 2.6
        // s it is falling, and by 4.6 s the image is switched off.
        run(1.1f);
        EXPECT_TRUE(fade->enabled());
        EXPECT_FLOAT_EQ(fade->color.a, 0.8f);
        run(1.5f);
        EXPECT_LT(fade->color.a, 0.8f); // fading out
        run(2.0f);
        EXPECT_FALSE(fade->enabled());
    }
}

TEST_F(PreFailTest, EachSavePointFiresOnceAndTheLastOnePassedIsTheResumePoint) {
    place({0.0f, 0.3f, -18.0f});
    // At z = 2 the car spans 0 to 4 and so overlaps SavePoint1, whose box reaches 0.5 to either
    // side of z = 0.
    place({0.0f, 0.3f, 2.0f});
    EXPECT_EQ(game::SavePointHandler::_instance->LastSavePointTransform.get(),
              &object("Levels/Level1/SavePoint1")->transform());
    EXPECT_EQ(game::SavePoint_GTA::savePointNum, 2);
    // Back through the first one: it is switched off and changes nothing.
    place({0.0f, 0.3f, -20.0f});
    EXPECT_EQ(game::SavePointHandler::_instance->LastSavePointTransform.get(),
              &object("Levels/Level1/SavePoint1")->transform());
}

// A crash leaves a restart or a resume pending for one second. Each case ends the level inside
// that second, then runs past it to check that the pending action no longer takes effect.
TEST_F(PreFailTest, ALevelThatEndsWithinTheSecondStaysEnded) {
    struct Case {
        const char* what;
        bool giveUp; // the pop-up's close control, else the countdown running out
        bool savePoint;
    } cases[] = {{"closed, no save point", true, false},
                 {"closed, after a save point", true, true},
                 {"countdown out, no save point", false, false},
                 {"countdown out, after a save point", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own level, as an ended one is out of Gameplay and ignores crashes.
        load();
        if (c.savePoint) place({0.0f, 0.3f, -18.0f});
        // The start and the save points lie on x = 0, so a car still at x = 10 was moved to
        // neither.
        place({10.0f, 0.3f, 10.0f});
        gm->PreLevelFail();
        if (c.giveUp) gm->LevelFail();
        else gm->mf_remainingTime = 0.3f;
        run(1.5f);
        EXPECT_EQ(GameManager::staticscript.get(), gm) << "no reload";
        EXPECT_EQ(SV::enum_GameState, e_GameState::LevelFail);
        EXPECT_TRUE(object("HUD/Fail")->activeSelf());
        EXPECT_FALSE(object("HUD/PreFail")->activeSelf());
        EXPECT_NEAR(carPos().x, 10.0f, 0.1f) << "the car is not moved";
    }
}

// The trailer is built by hand because the scene's trailer entry is null. Its centre is 4.5 behind
// the car's and both boxes are 4 long, which leaves a gap of 0.5.
TEST_F(PreFailTest, AResumeSettlesTheTrailerAndATrailerSavePointLeavesTheCarWhereItIs) {
    // A trailer hitched behind the car.
    eng::GameObject& trailer = box("Trailer", carPos() + glm::vec3(0.0f, 0.5f, -4.5f), {1.8f, 1.0f, 4.0f}, false);
    auto& trailerBody = trailer.addComponent<eng::Rigidbody>();
    auto& joint = trailer.addComponent<eng::ConfigurableJoint>();
    joint.setConnectedBody(car->getComponent<eng::Rigidbody>());
    joint.setAngularXMotion(eng::JointMotion::Limited);
    joint.setAngularYMotion(eng::JointMotion::Limited);
    gm->currentTrailerJoint = &joint;
    gm->currentTrailerRigidBody = &trailerBody;

    auto* handler = game::SavePointHandler::_instance.get();
    // Set directly instead of by passing it, so the car is still at the start, z = -40, when the
    // first round begins.
    handler->LastSavePointTransform = &object("Levels/Level1/SavePoint")->transform();
    // The order counts. With a trailer save point the car stays near z = -40, as the check against
    // -35 shows; the other round moves it to -20, and run first it would make that check fail.
    for (bool trailerSavePoint : {true, false}) {
        SCOPED_TRACE(trailerSavePoint ? "trailer save point set" : "no trailer save point");
        handler->LastSavePointTransformTrailer =
            trailerSavePoint ? &object("Levels/Level1/SavePoint1")->transform() : nullptr;
        // Distance is compared rather than position, so the check holds whether the rig stayed or
        // moved 20 units.
        const float hitch = glm::length(trailer.transform().position() - carPos());
        gm->PreLevelFail();
        run(1.02f);
        EXPECT_EQ(joint.angularXMotion(), eng::JointMotion::Locked);
        EXPECT_EQ(joint.angularYMotion(), eng::JointMotion::Locked);
        EXPECT_FALSE(trailerBody.useGravity());
        EXPECT_LT(glm::length(trailerBody.velocity()), 0.5f);
        if (trailerSavePoint) EXPECT_LT(carPos().z, -35.0f) << "the car stays";
        else EXPECT_NEAR(carPos().z, -20.0f, 0.05f);
        EXPECT_NEAR(glm::length(trailer.transform().position() - carPos()), hitch, 0.3f) << "the trailer stays hitched";
        run(0.2f);
        EXPECT_EQ(joint.angularXMotion(), eng::JointMotion::Limited);
        EXPECT_EQ(joint.angularYMotion(), eng::JointMotion::Limited);
        EXPECT_TRUE(trailerBody.useGravity());
        run(1.0f);
    }
}

// 1.5 s is long enough for a resume or a restart, so the same manager and a hidden panel show that
// neither was started.
TEST_F(PreFailTest, CrashesOutsideGameplayAreIgnored) {
    SV::enum_GameState = e_GameState::Tutorial;
    gm->PreLevelFail();
    run(1.5f);
    EXPECT_FALSE(object("HUD/PreFail")->activeSelf());
    EXPECT_EQ(GameManager::staticscript.get(), gm);
}

TEST_F(PreFailTest, TheCheckPointLabelShowsBrieflyOnTheFirstTwoLevelsOnly) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        // The scene holds a single level, so it is loaded as level 1 and the number is changed
        // afterwards.
        SV::sv_ilevelSelected = 1;
        load();
        SV::sv_ilevelSelected = level; // read when the car passes
        place({0.0f, 0.3f, -18.0f});
        EXPECT_EQ(object("HUD/CheckPoint")->activeSelf(), level <= 2);
        run(0.7f);
        EXPECT_FALSE(object("HUD/CheckPoint")->activeSelf());
    }
}

TEST_F(PreFailTest, SlowMotionSwitchesToTheSideCameraForHalfASecondOfGameTime) {
    auto& time = e.time();
    place({30.0f, 0.3f, -10.0f});
    place({30.0f, 0.3f, 0.0f}); // into the zone
    EXPECT_FLOAT_EQ(time.timeScale, 0.2f);
    EXPECT_TRUE(object("SideCamera")->activeSelf());
    EXPECT_FALSE(object("Main Camera")->activeSelf());
    // 0.5 s of game time is 2.5 s of real time at a fifth of the speed.
    for (int i = 0; i < 100; ++i) e.frame(0.02);
    // 100 frames of 0.02 s are 2 s of real time but 0.4 s of game time, so the effect is still on.
    // The next 30 frames bring it to 0.52 s, just past the end.
    EXPECT_FLOAT_EQ(time.timeScale, 0.2f);
    for (int i = 0; i < 30; ++i) e.frame(0.02);
    EXPECT_FLOAT_EQ(time.timeScale, 1.0f);
    EXPECT_FALSE(object("SideCamera")->activeSelf());
    EXPECT_TRUE(object("Main Camera")->activeSelf());

    // In again, out and in again while slowed: back to full speed when the first one ends.
    place({30.0f, 0.3f, -10.0f});
    place({30.0f, 0.3f, 0.0f});
    ASSERT_FLOAT_EQ(time.timeScale, 0.2f);
    for (int i = 0; i < 25; ++i) e.frame(0.02);
    // Moved without place(), whose own run would add time to the frames counted here.
    car->transform().setPosition({30.0f, 0.3f, -10.0f});
    for (int i = 0; i < 10; ++i) e.frame(0.02);
    car->transform().setPosition({30.0f, 0.3f, 0.0f});
    // After these frames the first entry is at least 2.7 s old, 0.54 s of game time, but the
    // second just 2 s, or 0.4 s. Had the second entry restarted the wait, time would still be
    // slow.
    for (int i = 0; i < 100; ++i) e.frame(0.02);
    EXPECT_FLOAT_EQ(time.timeScale, 1.0f);
}

TEST_F(PreFailTest, LeavingTheLevelWhileSlowedDoesNotSlowTheNextScene) {
    place({30.0f, 0.3f, -10.0f});
    place({30.0f, 0.3f, 0.0f});
    ASSERT_FLOAT_EQ(e.time().timeScale, 0.2f);
    // The menu is empty, so nothing in it can set the time scale; the return to 1 has to come from
    // leaving the level.
    e.content().addScene("MenuScene", nlohmann::json::parse(R"({"name":"MenuScene","objects":[]})"));
    ASSERT_TRUE(e.loadScene("MenuScene"));
    e.frame(0.02);
    EXPECT_FLOAT_EQ(e.time().timeScale, 1.0f);
}

} // namespace
