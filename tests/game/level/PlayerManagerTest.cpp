#include "BayFixture.hpp"

#include "engine/ui/Text.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/level/PathIndicatorTrigger.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/ParkingAid.hpp"
#include "game/ui/UIHandler.hpp"

namespace {

using game::PlayerManager;
using SV = game::StaticVariables;

/// One spot of a timed level: markers ahead and behind on the spot's centre line and
/// beside it 3 units further on, so the car at (0,0,0) finds only the front and back
/// markers and at (2,0,3) only the side ones. Its route has one gate behind the car.
class PlayerManagerTest : public leveltest::BayFixture {
protected:
    void SetUp() override {
        BayFixture::SetUp();
        // The warnings on their own; what the parking aid adds to them is ParkingAidTest's.
        game::ParkingAid::SetOn(false);

        eng::GameObject* spotObject = nullptr;
        eng::GameObject& level = timedLevelWithOneSpot(spotObject);
        eng::GameObject& spot = *spotObject;
        marker("Front", "FrontZone", {0, 0.5f, 6}, {0.5f, 2, 0.2f}, spot);
        marker("Back", "BackZone", {0, 0.5f, -6}, {0.5f, 2, 0.2f}, spot);
        marker("Left", "LeftZone", {-6, 0.5f, 3}, {0.2f, 2, 0.5f}, spot);
        marker("Right", "RightZone", {6, 0.5f, 3}, {0.2f, 2, 0.5f}, spot);
        box("ParkTrigger", {1, 0.5f, 1.5f}, {8, 4, 8}, true, &spot.transform()).setTag("ParkTrigger");
        routeOfOneGate(spot);

        playerCar({0, 0, 0});
        pm->mt_raycastOrigin_Front = &origin("FrontOrigin", {0, 0.5f, 2.1f});
        pm->mt_raycastOrigin_Back = &origin("BackOrigin", {0, 0.5f, -2.1f});
        pm->mt_raycastOrigin_Left = &origin("LeftOrigin", {-1, 0.5f, 0});
        pm->mt_raycastOrigin_Right = &origin("RightOrigin", {1, 0.5f, 0});
        // The rays follow the car's axes, whatever way their origins face.
        pm->mt_raycastOrigin_Front->setLocalEulerAngles({0, 180, 0});

        parkBetterUi();
        startLevel(level);
    }

    void moveCar(glm::vec3 p) {
        car->transform().setPosition(p);
        run(0.1f);
    }
    void passTheGate() {
        moveCar({0, 0, -15});
        moveCar({0, 0, -20});
        moveCar({0, 0, -25});
        ASSERT_TRUE(game::PathIndicator::staticscript->CheckIfAllPathSCrossed());
    }
    /// Asks for a park check and lets its second of judgement pass.
    void parkCheck() {
        pm->ParkCheck();
        run(1.1f);
    }
};

TEST_F(PlayerManagerTest, SquaringUpOneSideAtATimeParksTheSpotAndWinsASecondLater) {
    EXPECT_EQ(PlayerManager::staticscript.get(), pm);
    passTheGate();
    moveCar({0, 0, 0});
    parkCheck();
    EXPECT_TRUE(pm->mb_frontPark);
    EXPECT_TRUE(pm->mb_backPark);
    EXPECT_FALSE(pm->mb_leftPark);
    EXPECT_FALSE(pm->mb_rightPark);
    EXPECT_EQ(warning->text, PlayerManager::kParkBetter);
    run(0.2f);
    EXPECT_FLOAT_EQ(ui->mg_parkBetterUI->transform().localScale().x, 1.0f); // popped in

    moveCar({2, 0, 3}); // now only the side rays reach their markers
    pm->ParkCheck();
    EXPECT_TRUE(pm->mb_leftPark && pm->mb_rightPark && pm->mb_frontPark && pm->mb_backPark);
    run(0.9f);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
    run(0.2f);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelComplete);
    EXPECT_EQ(gm->mi_numberOfParkings, 0);
    EXPECT_EQ(game::SavedProgress::ReadStars(1), 3);
}

TEST_F(PlayerManagerTest, AllMarkersFoundBeforeTheLastGateAsksToPassTheIndicators) {
    pm->mb_frontPark = pm->mb_backPark = true;
    moveCar({2, 0, 3});
    parkCheck();
    EXPECT_EQ(warning->text, PlayerManager::kPassIndicators);
    EXPECT_EQ(gm->mi_numberOfParkings, 1);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
}

TEST_F(PlayerManagerTest, OutsideTheSpotTheFlagsAreClearedSilently) {
    passTheGate();
    moveCar({0, 0, 40}); // the rays find nothing here, so the old flags stay for the judgement
    pm->mb_frontPark = pm->mb_backPark = pm->mb_leftPark = pm->mb_rightPark = true;
    parkCheck();
    EXPECT_FALSE(pm->mb_frontPark || pm->mb_backPark || pm->mb_leftPark || pm->mb_rightPark);
    EXPECT_EQ(warning->text, "");
    EXPECT_EQ(gm->mi_numberOfParkings, 1);
}

TEST_F(PlayerManagerTest, AZoneTagOffTheParkingZoneLayerDoesNotCount) {
    pm->layer_ignore = {"ParkingZone", "Default"};
    box("FakeFront", {0, 0.5f, 4}, {3, 2, 0.2f}, true).setTag("FrontZone");
    box("Wall", {-3, 0.5f, 0}, {0.2f, 2, 3}, false);
    moveCar({0, 0, 0});
    const std::size_t from = eng::Log::lineCount();
    parkCheck();
    EXPECT_FALSE(pm->mb_frontPark);
    EXPECT_TRUE(pm->mb_backPark);
    EXPECT_TRUE(eng::Log::contains("Left RayCast Hit but not ParkZone: Wall", from));
}

TEST_F(PlayerManagerTest, ANextSpotClearsTheFlags) {
    pm->mb_frontPark = pm->mb_leftPark = true;
    gm->StartNextPath();
    EXPECT_FALSE(pm->mb_frontPark || pm->mb_leftPark);
}

} // namespace
