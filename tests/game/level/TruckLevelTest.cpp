// A truck with a trailer in a level: the yard's scene brings the trailer to the start
// hitched behind the truck and back behind it after a crash, locked, then freed; the
// top-down view shows the whole rig; traffic that runs into the trailer is a crash; a car
// list without a trailer entry or a trailer without a joint is logged and the truck drives
// alone.
#include "LevelFixture.hpp"
#include "support/OnScreen.hpp"
#include "support/RealGame.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/core/TruckProgress.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/RunRecorder.hpp"
#include "game/level/SavePointHandler.hpp"

#include <glm/geometric.hpp>

#include <filesystem>

namespace {

using SV = game::StaticVariables;
using game::GameManager;

/// Opens truck level `level` of the yard with showroom car `car` chosen, the tutorial seen.
bool openYard(eng::Engine& e, int level, int car) {
    eng::prefs().setInt(SV::sv_ipreftutorial, 1);
    SV::sv_ilevelSelected = level;
    SV::sv_iselectedCar = car;
    SV::sv_iThemeNumber = 2;
    return e.loadScene("Game_Theme_2");
}

/// Where the trailer's kingpin is seen from the truck: metres ahead (+) or behind (-) and
/// to the side, and the trailer's heading relative to the truck's, degrees.
struct Hitch {
    float behind, side, yaw;
};
Hitch hitchOf(const eng::Transform& truck, const eng::Transform& trailer) {
    const glm::vec3 rel = glm::inverse(truck.rotation()) * (trailer.position() - truck.position());
    const glm::vec3 f = glm::inverse(truck.rotation()) * trailer.forward();
    return {rel.z, rel.x, glm::degrees(std::atan2(f.x, f.z))};
}

TEST(TruckLevel, AResumeAfterACrashBringsTheTrailerBackHitchedBehindTheTruck) {
    testsupport::RealGame game("truck-level");
    ASSERT_TRUE(game.ready());
    {
        eng::Engine& e = game.engine();
        ASSERT_TRUE(openYard(e, 1, 5));      // any car of the showroom drives the yard's truck
        float throttle = 0.0f, steer = 0.0f; // held like a player's fingers, every frame
        auto frames = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
                if (GameManager* g = GameManager::staticscript.get(); g && g->currentCar) {
                    g->currentCar->setThrottleInput(throttle);
                    g->currentCar->setSteerInput(steer);
                }
                e.frame(1.0 / 60.0);
            }
        };
        frames(4);
        ASSERT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
        GameManager* gm = GameManager::staticscript.get();
        ASSERT_TRUE(gm && gm->currentCar && gm->currentTrailerJoint && gm->currentTrailerRigidBody);
        eng::Transform& truck = gm->currentCar->transform();
        eng::Transform& trailer = gm->currentTrailerRigidBody->transform();
        const Hitch start = hitchOf(truck, trailer);
        EXPECT_NEAR(start.behind, -1.5f, 0.2f);
        EXPECT_NEAR(start.side, 0.0f, 0.1f);

        // Drive through the save point, turning so the trailer swings out.
        throttle = 1.0f;
        frames(3.0);
        steer = 1.0f;
        frames(2.5);
        throttle = 0.0f;
        ASSERT_TRUE(game::SavePointHandler::_instance->LastSavePointTransform) << "the save point was not passed";
        const glm::vec3 savePoint = game::SavePointHandler::_instance->LastSavePointTransform->position();
        EXPECT_GT(std::abs(hitchOf(truck, trailer).yaw), 3.0f) << "the trailer should be swung out before the crash";

        gm->PreLevelFail(); // what a hazard calls 1 s after the truck touched it
        frames(1.05);
        EXPECT_TRUE(eng::Log::contains("car put back at SavePoint", 0));
        // Back at the save point, the trailer in line behind, its hitch locked.
        EXPECT_LT(glm::length(glm::vec2(truck.position().x - savePoint.x, truck.position().z - savePoint.z)), 0.5f);
        const Hitch back = hitchOf(truck, trailer);
        EXPECT_NEAR(back.behind, -1.5f, 0.3f);
        EXPECT_NEAR(back.side, 0.0f, 0.3f);
        EXPECT_EQ(gm->currentTrailerJoint->angularYMotion(), eng::JointMotion::Locked);
        frames(0.3);
        EXPECT_EQ(gm->currentTrailerJoint->angularYMotion(), eng::JointMotion::Limited);
        EXPECT_EQ(gm->currentTrailerJoint->angularXMotion(), eng::JointMotion::Limited);
        EXPECT_TRUE(gm->currentTrailerRigidBody->useGravity());
        // And it stays hitched once the truck drives off again.
        steer = 0.0f;
        frames(1.0);
        throttle = 1.0f;
        frames(3.0);
        const Hitch later = hitchOf(truck, trailer);
        EXPECT_NEAR(later.behind, -1.5f, 0.3f);
        EXPECT_LT(std::abs(later.yaw), 20.0f);
        EXPECT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
    }
}

TEST(TruckLevel, TheTopDownViewShowsTheWholeRigAndTheYardKeepsItsRunsApart) {
    testsupport::RealGame game("truck-level-view");
    ASSERT_TRUE(game.ready());
    {
        eng::Engine& e = game.engine();
        ASSERT_TRUE(openYard(e, 3, 1));
        for (int i = 0; i < 60 * 4; ++i) e.frame(1.0 / 60.0);
        ASSERT_TRUE(game::RunRecorder::staticscript);
        EXPECT_EQ(game::RunRecorder::staticscript->RunLevel(), game::TruckProgress::kRunLevelOffset + 3);
        GameManager* gm = GameManager::staticscript.get();
        ASSERT_TRUE(gm && gm->currentCar && gm->currentTrailerRigidBody);
        auto* chase = e.find("Car Camera Rig")->getComponent<eng::ChaseCamera>();
        ASSERT_TRUE(chase);
        for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280)}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
            e.input().setScreenSize(screen);
            chase->setTopDown(true, true);
            for (int i = 0; i < 2; ++i) e.frame(1.0 / 60.0);
            const eng::Camera* cam = eng::Camera::main();
            ASSERT_TRUE(cam);
            for (const eng::GameObject* body :
                 {&gm->currentCar->gameObject(), &gm->currentTrailerRigidBody->gameObject()})
                for (const eng::BoxCollider* box : body->getComponentsInChildren<eng::BoxCollider>())
                    EXPECT_EQ(testsupport::firstCornerOffScreen(*cam, *box), -1)
                        << body->name() << ": a corner is off screen";
        }
    }
}

TEST(TruckLevel, AYardTractorThatRunsIntoTheTrailerIsACrash) {
    testsupport::RealGame game("truck-level-crash");
    ASSERT_TRUE(game.ready());
    {
        eng::Engine& e = game.engine();
        ASSERT_TRUE(openYard(e, 2, 1)); // the level with the yard tractors' lane along z = -2
        for (int i = 0; i < 60 * 4; ++i) e.frame(1.0 / 60.0);
        GameManager* gm = GameManager::staticscript.get();
        ASSERT_TRUE(gm && gm->currentCar && gm->currentTrailerRigidBody);
        // The truck stands clear north of the lane; only its trailer lies across it.
        eng::Transform& truck = gm->currentCar->transform();
        eng::Transform& trailer = gm->currentTrailerRigidBody->transform();
        const glm::vec3 shift = glm::vec3(0.0f, 0.0f, 3.8f) - glm::vec3(truck.position().x, 0.0f, truck.position().z);
        truck.setPosition(truck.position() + shift);
        trailer.setPosition(trailer.position() + shift);
        const std::size_t from = eng::Log::lineCount();
        for (int i = 0; i < 60 * 25 && !eng::Log::contains("pre game fail", from); ++i) {
            gm->currentCar->setBrakeInput(1.0f);
            e.frame(1.0 / 60.0);
        }
        EXPECT_TRUE(eng::Log::contains("pre game fail", from)) << "a yard tractor went through the trailer unnoticed";
    }
}

// A truck level laid out in code: a car with a trailer box behind it, and a second car.
const char* kYard = R"({
  "name": "Yard",
  "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
    { "name": "Cars", "children": [
      { "name": "Car1", "active": false, "tag": "Player", "layer": "Player", "components": [
          { "type": "BoxCollider", "size": [2, 1, 5] }, { "type": "Rigidbody", "isKinematic": true } ] },
      { "name": "Car2", "active": false, "tag": "Player", "layer": "Player", "components": [
          { "type": "BoxCollider", "size": [2, 1, 5] }, { "type": "Rigidbody", "isKinematic": true } ] },
      { "name": "Trailer", "active": false, "position": [0, 1, -6], "components": [
          { "type": "BoxCollider", "size": [2, 1, 6] }, { "type": "Rigidbody" } ] }
    ] },
    { "name": "Levels", "children": [
      { "name": "Level1", "active": false, "components": [ { "type": "LevelData", "enum_missionType": "TimerBased",
          "mt_startPosition": "Levels/Level1/Start", "mf_timer": [60], "mi_numberOfParkings": 1,
          "mg_parkingPathArray": ["Levels/Level1/Spot1"] } ],
        "children": [ { "name": "Start", "position": [10, 0.5, 10] },
          { "name": "Spot1", "position": [40, 0, 40], "children": [
            { "name": "Front", "tag": "FrontZone", "layer": "ParkingZone", "position": [0, 0.5, 3.2], "components": [ { "type": "BoxCollider", "size": [3, 1, 0.2], "isTrigger": true } ] },
            { "name": "Back", "tag": "BackZone", "layer": "ParkingZone", "position": [0, 0.5, -3.2], "components": [ { "type": "BoxCollider", "size": [3, 1, 0.2], "isTrigger": true } ] },
            { "name": "Left", "tag": "LeftZone", "layer": "ParkingZone", "position": [-1.8, 0.5, 0], "components": [ { "type": "BoxCollider", "size": [0.2, 1, 6], "isTrigger": true } ] },
            { "name": "Right", "tag": "RightZone", "layer": "ParkingZone", "position": [1.8, 0.5, 0], "components": [ { "type": "BoxCollider", "size": [0.2, 1, 6], "isTrigger": true } ] },
            { "name": "Park", "tag": "ParkTrigger", "position": [0, 0.5, 0], "components": [ { "type": "BoxCollider", "size": [2.8, 1, 5.6], "isTrigger": true } ] } ] } ] } ] },
    { "name": "GameManager", "components": [ { "type": "GameManager",
        "mg_playerCarArray": ["Cars/Car1", "Cars/Car2"], "mg_playerCarArrayTrailer": ["Cars/Trailer"] } ] },
    { "name": "LevelManager", "components": [ { "type": "LevelManager", "mg_levelDataArray": ["Levels/Level1"] } ] }
  ]
})";

class TruckLevelBadInput : public leveltest::LevelFixture {};

TEST_F(TruckLevelBadInput, AMissingTrailerEntryOrATrailerWithoutAJointLeavesTheTruckToDriveAlone) {
    struct Case {
        int car;
        const char* logged;
    } cases[] = {{1, "Trailer \"Trailer\" has no ConfigurableJoint; car 1 drives without it"},
                 {2, "Car 2 has no trailer entry (1 entries); it drives without a trailer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        SV::sv_ilevelSelected = 1;
        SV::sv_iselectedCar = c.car;
        const std::size_t from = eng::Log::lineCount();
        ASSERT_TRUE(e.loadSceneFromJson(kYard, "Yard"));
        e.frame(0.02);
        EXPECT_TRUE(eng::Log::contains(c.logged, from));
        GameManager* gm = GameManager::staticscript.get();
        ASSERT_TRUE(gm);
        EXPECT_TRUE(e.scene().find("Cars/Car" + std::to_string(c.car), true)->activeSelf());
        EXPECT_FALSE(e.scene().find("Cars/Trailer", true)->activeSelf());
        EXPECT_FALSE(gm->currentTrailerJoint);
        EXPECT_FALSE(gm->currentTrailerRigidBody);
        // A crash resume without a trailer is the car's alone.
        gm->WatchVideoToResumePreFail();
        run(1.5f);
    }
}

} // namespace
