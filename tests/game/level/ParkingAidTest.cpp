// The live parking aid: the four ray lights on the HUD, the bay's glowing lines, and the
// reason a failed park check gives.
#include "BayFixture.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Options.hpp"
#include "game/core/Palette.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/level/PathIndicatorTrigger.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/ParkingAid.hpp"
#include "game/ui/ParkingLinesGlow.hpp"
#include "game/ui/UIHandler.hpp"

namespace {

using game::PlayerManager;
using SV = game::StaticVariables;

/// One bay laid out like the game's: 3.2 wide and 6 long, parked facing +Z, its markers
/// just outside the lines, its trigger inside them and one route gate behind the car. The
/// car's ray origins sit just outside its body, as on the game's cars.
class ParkingAidTest : public leveltest::BayFixture {
protected:
    // Builds spot, car, warning popup and aid first and starts the level last, so that every
    // reference is in place when the level begins to run.
    void SetUp() override {
        BayFixture::SetUp();

        eng::GameObject* spotObject = nullptr;
        eng::GameObject& level = timedLevelWithOneSpot(spotObject);
        eng::GameObject& spot = *spotObject;
        // The inner faces lie 0.1 beyond the lines: front and back at z = 3.1 and -3.1, the sides
        // at x = 1.7 and -1.7. Each marker reaches from the ground to 1.4, so rays cast at height
        // 0.6 can hit it.
        marker("FrontMarker", "FrontZone", {0, 0.7f, 3.2f}, {3.2f, 1.4f, 0.2f}, spot);
        marker("BackMarker", "BackZone", {0, 0.7f, -3.2f}, {3.2f, 1.4f, 0.2f}, spot);
        marker("LeftMarker", "LeftZone", {-1.8f, 0.7f, 0}, {0.2f, 1.4f, 6.4f}, spot);
        marker("RightMarker", "RightZone", {1.8f, 0.7f, 0}, {0.2f, 1.4f, 6.4f}, spot);
        box("ParkTrigger", {0, 0.75f, 0}, {2.8f, 1.5f, 5.6f}, true, &spot.transform()).setTag("ParkTrigger");
        eng::GameObject& lines = e.scene().createObject("Lines", &spot.transform());
        glow = &lines.addComponent<game::ParkingLinesGlow>();
        // An opaque line and a faint fill share one colour but differ in alpha, which lets the
        // tests tell a glow that keeps each alpha from one that overwrites it.
        line = &e.scene().createObject("Left", &lines.transform()).addComponent<eng::MeshRenderer>();
        line->material.color = {1.0f, 0.82f, 0.1f, 1.0f};
        fill = &e.scene().createObject("Fill", &lines.transform()).addComponent<eng::MeshRenderer>();
        fill->material.color = {1.0f, 0.82f, 0.1f, 0.28f};
        routeOfOneGate(spot);

        // Far outside the trigger, so each test begins with the aid idle.
        playerCar({0, 0, -40});
        pm->mt_raycastOrigin_Front = &origin("RayFront", {0, 0.6f, 2.15f});
        pm->mt_raycastOrigin_Back = &origin("RayBack", {0, 0.6f, -2.15f});
        pm->mt_raycastOrigin_Left = &origin("RayLeft", {-0.95f, 0.6f, 0});
        pm->mt_raycastOrigin_Right = &origin("RayRight", {0.95f, 0.6f, 0});

        parkBetterUi();

        eng::GameObject& hud = e.scene().createObject("ParkingAid");
        aid = &hud.addComponent<game::ParkingAid>();
        lights = &e.scene().createObject("Lights", &hud.transform());
        aid->mg_lights = lights;
        // This order fixes the lamp numbers used by seen() and the tests: 0 front, 1 back, 2 left,
        // 3 right.
        eng::Ref<eng::Image>* slots[] = {&aid->mImg_front, &aid->mImg_back, &aid->mImg_left, &aid->mImg_right};
        for (int i = 0; i < 4; ++i) {
            lamps[i] =
                &e.scene().createObject("Lamp" + std::to_string(i), &lights->transform()).addComponent<eng::Image>();
            *slots[i] = lamps[i];
        }

        startLevel(level);
    }

    /// Puts the car at `pos`, turned `yaw` degrees, and lets the triggers catch up.
    void placeCar(glm::vec3 pos, float yaw = 0.0f) {
        // The move is a jump, so nothing between the old and new position is touched; the five
        // frames after it update triggers, rays and lights.
        car->transform().setPosition(pos);
        car->transform().setEulerAngles({0, yaw, 0});
        run(0.1f);
    }
    // Stops at three points of the approach because a jump straight into the bay would miss the
    // gate.
    void passTheGate() {
        for (float z : {-25.0f, -20.0f, -15.0f}) placeCar({0, 0, z});
        ASSERT_TRUE(game::PathIndicator::staticscript->CheckIfAllPathSCrossed());
    }
    /// A park check and its second of judgement; the side flags of an earlier check are
    /// cleared first, as a new spot would.
    void parkCheck() {
        // Sides found by one check stay set for the next. Without the reset, a check "over the
        // right line" would leave front, back and left set, and "too far in" would then add the
        // right side and pass.
        pm->ResetParkingFlags();
        pm->ParkCheck();
        run(1.1f);
    }
    // Fits the standard palette only; under the colour-blind one a lit lamp has that palette's
    // colour instead.
    bool seen(int lamp) const { return lamps[lamp]->color == aid->mc_seen; }

    // The scene owns all of these objects; the pointers are only for looking at them.
    game::ParkingAid* aid = nullptr;
    game::ParkingLinesGlow* glow = nullptr;
    eng::MeshRenderer* line = nullptr;
    eng::MeshRenderer* fill = nullptr;
    eng::GameObject* lights = nullptr;
    eng::Image* lamps[4] = {};
};

TEST_F(ParkingAidTest, TheFourLightsShowWhatEachRaySeesWhileTheCarIsInTheBay) {
    // A ray misses once its origin has passed the marker. A metre to the right puts the right
    // origin at x = 1.95, beyond the marker's outer face at 1.9; 1.2 too far in puts the front
    // origin at z = 3.35, beyond 3.3. The other two poses mirror these.
    struct Case {
        const char* pose;
        glm::vec3 pos;
        float yaw;
        bool front, back, left, right;
    } cases[] = {
        {"square in the bay", {0, 0, 0}, 0.0f, true, true, true, true},
        {"a metre to the right", {1.0f, 0, 0}, 0.0f, true, true, true, false},
        {"a metre to the left", {-1.0f, 0, 0}, 0.0f, true, true, false, true},
        {"too far in", {0, 0, 1.2f}, 0.0f, false, true, true, true},
        {"not far enough in", {0, 0, -1.2f}, 0.0f, true, false, true, true},
    };
    for (const Case& c : cases) {
        placeCar(c.pos, c.yaw);
        // The lights depend on the car being in the trigger, so a pose outside it would make the
        // checks below meaningless.
        ASSERT_TRUE(pm->InParkTrigger()) << c.pose;
        EXPECT_TRUE(lights->activeSelf()) << c.pose;
        EXPECT_EQ(seen(0), c.front) << c.pose;
        EXPECT_EQ(seen(1), c.back) << c.pose;
        EXPECT_EQ(seen(2), c.left) << c.pose;
        EXPECT_EQ(seen(3), c.right) << c.pose;
        EXPECT_TRUE(glow->glowing()) << c.pose;
    }
    // Looking never counts as a park check: the side flags are untouched.
    EXPECT_FALSE(pm->mb_frontPark || pm->mb_backPark || pm->mb_leftPark || pm->mb_rightPark);
}

TEST_F(ParkingAidTest, TheLinesGlowOnlyWhileTheCarIsInsideAndGetTheirColoursBack) {
    // A copy, taken before the glow changes the material.
    const eng::Color yellow = line->material.color;
    placeCar({0, 0, -15});
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_EQ(line->material.color, yellow);

    placeCar({0, 0, 0});
    // Red, green and blue come from the glow colour, the alpha of 1 from the line itself.
    EXPECT_EQ(line->material.color, (eng::Color{glow->mc_glow.r, glow->mc_glow.g, glow->mc_glow.b, 1.0f}));
    EXPECT_FLOAT_EQ(fill->material.color.a, 0.28f); // each line keeps its own alpha
    EXPECT_FLOAT_EQ(fill->material.color.g, glow->mc_glow.g);

    placeCar({0, 0, -15});
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_EQ(line->material.color, yellow);
    EXPECT_FLOAT_EQ(fill->material.color.a, 0.28f);
}

TEST_F(ParkingAidTest, TheColourBlindSafePaletteShowsTicksAndCrossesAndTakesEffectWhileInTheBay) {
    const game::Palette& safe = game::Palette::colourBlindSafe();
    placeCar({1.0f, 0, 0}); // the right ray misses
    // Kept because the palette replaces the sprite, and switching back must restore it.
    const std::string ownSprite = lamps[3]->sprite;
    // The car is not moved again, so the three frames that follow must pick up the new setting by
    // themselves.
    game::options::write(game::options::kColourBlind, 1);
    run(0.05f);
    EXPECT_EQ(lamps[0]->color, safe.go);
    EXPECT_EQ(lamps[0]->sprite, "check");
    EXPECT_EQ(lamps[3]->color, safe.notYet);
    EXPECT_EQ(lamps[3]->sprite, "close");
    EXPECT_FLOAT_EQ(lamps[3]->transform().localScale().x, 1.5f); // the shapes read a little larger
    EXPECT_FLOAT_EQ(line->material.color.b, safe.go.b);          // the glow follows at once
    EXPECT_FLOAT_EQ(fill->material.color.a, 0.28f);

    // Switching back has to undo colour, sprite and scale alike.
    game::options::write(game::options::kColourBlind, 0);
    run(0.05f);
    EXPECT_FALSE(seen(3));
    EXPECT_TRUE(seen(0));
    EXPECT_EQ(lamps[3]->sprite, ownSprite);
    EXPECT_FLOAT_EQ(lamps[3]->transform().localScale().x, 1.0f);
    EXPECT_EQ(line->material.color, (eng::Color{glow->mc_glow.r, glow->mc_glow.g, glow->mc_glow.b, 1.0f}));
}

TEST_F(ParkingAidTest, SwitchedOffTheAidShowsNothingAndTheWarningIsThePlainText) {
    EXPECT_TRUE(game::ParkingAid::IsOn()); // a save without the setting has it on
    game::ParkingAid::SetOn(false);
    EXPECT_EQ(eng::prefs().getInt(game::ParkingAid::kPrefKey), 0);
    // With the aid on, this pose would add "Right side over the line", so the plain text shows
    // that the reason is left out.
    placeCar({1.0f, 0, 0});
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_FALSE(glow->glowing());
    parkCheck();
    EXPECT_EQ(warning->text, PlayerManager::kParkBetter);
}

TEST_F(ParkingAidTest, AFailedCheckSaysWhatIsWrongAfterTheWarning) {
    // Position errors name the sides whose rays miss: in the corner pose the left origin is at x =
    // -1.95 and the rear one at z = -3.35, both past their markers, and the two are joined in one
    // sentence. The last three poses get a reason for the whole car instead.
    struct Case {
        const char* pose;
        glm::vec3 pos;
        float yaw;
        const char* reason;
    } cases[] = {
        {"over the right line", {1.0f, 0, 0}, 0.0f, "Right side over the line"},
        {"too far in", {0, 0, 1.2f}, 0.0f, "Front over the line"},
        {"not far enough in", {0, 0, -1.2f}, 0.0f, "Rear over the line"},
        {"in a corner", {-1.0f, 0, -1.2f}, 0.0f, "Rear and left side over the line"},
        {"askew", {0, 0, 0}, 35.0f, "Not straight"},
        {"turned round", {0, 0, 0}, 180.0f, "Facing the wrong way"},
        {"short of the bay", {0, 0, -6.0f}, 0.0f, "Not in the bay"},
    };
    // With the gate already passed, only the car's pose can fail a check.
    passTheGate();
    for (const Case& c : cases) {
        placeCar(c.pos, c.yaw);
        parkCheck();
        EXPECT_EQ(warning->text, PlayerManager::kParkBetter + "\n" + c.reason) << c.pose;
        // A failed check must not use up the spot.
        EXPECT_EQ(gm->mi_numberOfParkings, 1) << c.pose;
    }
}

TEST_F(ParkingAidTest, SquareInTheBayBeforeTheGatesTheWarningAsksForTheGates) {
    // The jump from z = -40 skips the gate while all four rays find their markers, so the gate is
    // the only thing still missing.
    placeCar({0, 0, 0});
    parkCheck();
    EXPECT_EQ(warning->text, PlayerManager::kPassIndicators + "\nPass through all the gates first");
    EXPECT_EQ(gm->mi_numberOfParkings, 1);
}

} // namespace
