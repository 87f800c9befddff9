// The gameplay orbit: which finger turns the view, the automatic orbit after a result,
// the layers' draw distances, and bad input (unknown fingers, limits upside down, a pivot
// without a camera).
#include "game/vehicle/CameraTouchMovementControl.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TouchArea.hpp"
#include "engine/ui/UiModule.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/vehicle/TouchRegion.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::CameraTouchMovementControl;

/// A 1280x720 screen: a pedal on the left fifth, the touch area on the right half; the
/// rig (chase camera) -> pivot (the orbit) -> camera.
class CameraOrbitTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        game::StaticVariables::reset();
        e.addModule<eng::UiModule>();
        e.resetScene();
        e.input().setScreenSize({1280, 720});
        eng::GameObject& canvas = e.scene().createObject("HUD");
        canvas.addComponent<eng::Canvas>();
        canvas.addComponent<eng::RectTransform>();
        eng::GameObject& pedal = strip("Gas", canvas, 0.0f, 0.2f);
        pedal.addComponent<eng::Image>();
        pedal.addComponent<eng::HoldButton>();
        eng::GameObject& area = strip("CameraTouch", canvas, 0.5f, 1.0f);
        area.addComponent<eng::TouchArea>();
        region = &area.addComponent<game::TouchRegion>();
    }
    void TearDown() override { game::StaticVariables::reset(); }

    eng::GameObject& strip(const char* name, eng::GameObject& canvas, float from, float to) {
        eng::GameObject& g = e.scene().createObject(name, &canvas.transform());
        auto& rect = g.addComponent<eng::RectTransform>();
        rect.anchorMin = {from, 0};
        rect.anchorMax = {to, 1};
        rect.sizeDelta = {0, 0};
        return g;
    }
    /// The rig; the orbit's fields are set before it wakes.
    CameraTouchMovementControl& rig(float pitch = 10.0f, float yMin = 10.0f, float yMax = 80.0f, bool camera = true) {
        eng::GameObject& r = e.scene().createObject("Car Camera Rig");
        chase = &r.addComponent<eng::ChaseCamera>();
        follow = &r.addComponent<eng::ChaseCameraAutoFollow>();
        pivot = &e.scene().createObject("Pivot", &r.transform());
        pivot->setActive(false);
        pivot->transform().setLocalEulerAngles({pitch, 0, 0});
        if (camera) {
            eng::GameObject& cam = e.scene().createObject("Main Camera", &pivot->transform());
            cam.transform().setLocalPosition({0, 1.8f, -8.4f});
            mainCamera = &cam.addComponent<eng::Camera>();
        }
        auto& orbit = pivot->addComponent<CameraTouchMovementControl>();
        orbit.yMinLimit = yMin;
        orbit.yMaxLimit = yMax;
        pivot->setActive(true);
        return orbit;
    }
    void frame() { e.frame(1.0 / 60.0); }
    float yaw() const { return pivot->transform().localEulerAngles().y; }
    float pitch() const { return pivot->transform().localEulerAngles().x; }
    /// Runs frames until the rates have died away.
    void settle() {
        for (int i = 0; i < 120; ++i) frame();
    }

    eng::Engine e;
    game::TouchRegion* region = nullptr;
    eng::ChaseCamera* chase = nullptr;
    eng::ChaseCameraAutoFollow* follow = nullptr;
    eng::GameObject* pivot = nullptr;
    eng::Camera* mainCamera = nullptr;
};

TEST_F(CameraOrbitTest, OnlyAFingerThatWentDownOnTheTouchAreaTurnsTheView) {
    auto& orbit = rig();
    EXPECT_EQ(CameraTouchMovementControl::Instance.get(), &orbit);
    auto& in = e.input();

    // A finger on the pedal never turns the view, wherever it slides.
    in.queueTouchDown(1, {100, 400});
    frame();
    for (float x : {300.0f, 700.0f, 1100.0f}) {
        in.queueTouchMove(1, {x, 200});
        frame();
    }
    settle();
    EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
    EXPECT_NEAR(pitch(), 10.0f, 1e-3f);
    EXPECT_EQ(orbit.rotationFingerId, -1);
    EXPECT_EQ(orbit.positionFingerId, 1);
    EXPECT_TRUE(follow->enabled());

    // Nor does one that comes down on the pedal in the same frame as one on the touch area,
    // ahead of it in the list: the finger on the area takes the view.
    in.queueTouchDown(2, {120, 500});
    in.queueTouchDown(3, {900, 400});
    frame();
    EXPECT_EQ(orbit.rotationFingerId, 3);
    EXPECT_FALSE(orbit.StoreFingerID);
    EXPECT_FALSE(follow->enabled()) << "the player takes the view over from the automatic follow";
    in.queueTouchMove(2, {600, 100});
    frame();
    EXPECT_NEAR(yaw(), 0.0f, 1e-3f);

    // Dragging right turns the yaw up, dragging up lowers the pitch (here it is at the lower
    // limit already) and down raises it; the chase camera leaves the view alone meanwhile.
    in.queueTouchMove(3, {960, 400});
    frame();
    const float turned = yaw();
    EXPECT_GT(turned, 3.0f);
    EXPECT_TRUE(chase->viewHeld());
    in.queueTouchMove(3, {960, 300});
    frame();
    EXPECT_NEAR(pitch(), 10.0f, 1e-3f);
    in.queueTouchMove(3, {960, 500});
    frame();
    EXPECT_GT(pitch(), 15.0f);
    settle();
    EXPECT_GT(yaw(), turned);
    const float rested = yaw();
    frame();
    EXPECT_NEAR(yaw(), rested, 0.01f); // a finger held still lets the rate die away

    // Lifting it on the touch area frees the slot; the next finger on the area takes it
    // (once at most one other finger is left on the screen).
    in.queueTouchUp(3, {960, 500});
    frame();
    EXPECT_EQ(orbit.rotationFingerId, -1);
    EXPECT_TRUE(orbit.StoreFingerID);
    in.queueTouchUp(2, {600, 100});
    frame();
    frame();
    in.queueTouchDown(4, {800, 300});
    frame();
    EXPECT_EQ(orbit.rotationFingerId, 4);

    // Fingers the engine never saw go down, and one that vanishes without ending.
    in.queueTouchMove(42, {10, 10});
    in.queueTouchUp(43, {10, 10});
    frame();
    EXPECT_EQ(orbit.rotationFingerId, 4);
    in.reset();
    in.setScreenSize({1280, 720});
    frame();
    EXPECT_EQ(orbit.rotationFingerId, -1);
    EXPECT_TRUE(orbit.StoreFingerID);
    EXPECT_TRUE(std::isfinite(yaw()) && std::isfinite(pitch()));
}

TEST_F(CameraOrbitTest, AReleaseOnTheTouchAreaWhileTwoFingersAreDownReleasesTheTurningFinger) {
    auto& orbit = rig();
    auto& in = e.input();
    in.queueTouchDown(1, {100, 400}); // on the pedal, stays down
    in.queueTouchDown(2, {900, 400});
    frame();
    EXPECT_EQ(orbit.rotationFingerId, 2);
    in.queueTouchDown(3, {1000, 300}); // a second finger on the area
    frame();
    in.queueTouchUp(3, {1000, 300});
    frame();
    EXPECT_TRUE(region->ControlsReleased);
    EXPECT_EQ(orbit.rotationFingerId, -1);
    EXPECT_TRUE(orbit.StoreFingerID);
}

TEST_F(CameraOrbitTest, AfterAResultTheViewSwingsAroundAndSettlesAtTheLowerPitch) {
    auto& orbit = rig(40.0f);
    frame();
    orbit.LevelFailRoateCam = true;
    chase->setTopDown(true, true);
    const float yaw0 = yaw(), pitch0 = pitch();
    frame();
    // Two rotation steps a frame: 0.285 + 0.27075 degrees of yaw, 0.27 + 0.243 of pitch.
    EXPECT_NEAR(yaw() - yaw0, 0.55575f, 1e-3f);
    EXPECT_NEAR(pitch0 - pitch(), 0.513f, 1e-3f);
    EXPECT_FALSE(chase->topDown()) << "the swing is seen from the chase view";
    EXPECT_TRUE(chase->frameWhole()) << "and shows whatever the car tows";
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(pitch(), 10.0f, 1e-3f);
    const float before = yaw();
    frame();
    EXPECT_NEAR(yaw() - before, 0.55575f, 1e-3f);
    EXPECT_TRUE(chase->viewHeld());
}

TEST_F(CameraOrbitTest, TheMainCameraDrawsThreeLayersOnlyNearby) {
    rig();
    ASSERT_EQ(mainCamera->layerCullDistances.size(), 32u);
    for (int layer = 0; layer < 32; ++layer) {
        const bool near = layer == 13 || layer == 19 || layer == 28;
        EXPECT_FLOAT_EQ(mainCamera->layerCullDistances[static_cast<std::size_t>(layer)], near ? 50.0f : 0.0f) << layer;
    }
}

TEST_F(CameraOrbitTest, LimitsUpsideDownAreSwappedAndAPivotWithoutACameraStillTurns) {
    const std::size_t from = eng::Log::lineCount();
    auto& orbit = rig(350.0f, 60.0f, 20.0f, false); // tilted above the horizon, limits upside down
    frame();
    EXPECT_TRUE(eng::Log::contains("pitch limits 60 > 20 are upside down", from));
    EXPECT_TRUE(eng::Log::contains("has no camera below it", from));
    EXPECT_FLOAT_EQ(orbit.yMinLimit, 20.0f);
    EXPECT_FLOAT_EQ(orbit.yMaxLimit, 60.0f);
    EXPECT_NEAR(pitch(), 60.0f, 1e-3f); // read back as 350: the upper limit

    orbit.xOffset = std::nanf("");
    frame();
    orbit.LevelFailRoateCam = true;
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_TRUE(std::isfinite(yaw()));
    EXPECT_NEAR(pitch(), 20.0f, 1e-3f);
}

} // namespace
