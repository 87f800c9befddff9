// The free orbit: the band a finger must start in, turning the other way with a held rate,
// the pinch on the main camera's field of view, widgets and the static mode.
#include "game/vehicle/CameraMovementHandler.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiModule.hpp"
#include "game/Register.hpp"

#include <gtest/gtest.h>

namespace {

using game::CAMERA_MODE;
using game::CameraMovementHandler;

/// A 1280x720 screen with a button in the middle of the left edge; the pivot at pitch 30
/// with the main camera (field of view 50) below it.
class FreeOrbitTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        e.addModule<eng::UiModule>();
        e.resetScene();
        e.input().setScreenSize({1280, 720});
        eng::GameObject& canvas = e.scene().createObject("Canvas");
        canvas.addComponent<eng::Canvas>();
        canvas.addComponent<eng::RectTransform>();
        eng::GameObject& button = e.scene().createObject("Prev", &canvas.transform());
        auto& rect = button.addComponent<eng::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
        rect.pivot = {0.0f, 0.5f};
        rect.sizeDelta = {100, 100};
        button.addComponent<eng::Image>();
        button.addComponent<eng::Button>();

        pivot = &e.scene().createObject("Pivot");
        pivot->transform().setLocalEulerAngles({30, 0, 0});
        eng::GameObject& cam = e.scene().createObject("Main Camera", &pivot->transform());
        cam.setTag("MainCamera");
        cam.transform().setLocalPosition({0, 0, -8});
        camera = &cam.addComponent<eng::Camera>();
        camera->fieldOfView = 50.0f;
        orbit = &pivot->addComponent<CameraMovementHandler>();
        frame();
    }
    void frame() { e.frame(1.0 / 60.0); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    float yaw() const {
        float y = pivot->transform().localEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    float pitch() const { return pivot->transform().localEulerAngles().x; }

    eng::Engine e;
    eng::GameObject* pivot = nullptr;
    eng::Camera* camera = nullptr;
    CameraMovementHandler* orbit = nullptr;
};

TEST_F(FreeOrbitTest, OneFingerInTheMiddleBandTurnsItTheOtherWayAndKeepsTurningWhileHeld) {
    EXPECT_EQ(CameraMovementHandler::Instance(), orbit);
    EXPECT_FLOAT_EQ(orbit->fieldOfView, 50.0f);
    // The full width and the middle two thirds of the height.
    EXPECT_FLOAT_EQ(orbit->TouchLimit.x, 0.0f);
    EXPECT_FLOAT_EQ(orbit->TouchLimit.y, 120.0f);
    EXPECT_FLOAT_EQ(orbit->TouchLimit.height, 480.0f);
    EXPECT_FLOAT_EQ(orbit->RightLimit, 1280.0f);
    EXPECT_FLOAT_EQ(orbit->UpLimit, 600.0f);

    auto& in = e.input();
    struct Case {
        const char* what;
        glm::vec2 down;
    } ignored[] = {
        {"the top sixth", {640, 100}}, {"the bottom sixth", {640, 650}}, {"a button in the band", {50, 360}}};
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.what);
        in.queueTouchDown(1, c.down);
        frame();
        in.queueTouchMove(1, c.down + glm::vec2(60, 0));
        frame();
        in.queueTouchUp(1, c.down + glm::vec2(60, 0));
        frames(2);
        EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
        EXPECT_NEAR(pitch(), 30.0f, 1e-3f);
    }

    in.queueTouchDown(1, {640, 360});
    frame();
    EXPECT_TRUE(orbit->isSingleTouchEnabled);
    in.queueTouchMove(1, {680, 340}); // right and up
    frame();
    EXPECT_FLOAT_EQ(orbit->xOffset, -4.0f);
    EXPECT_FLOAT_EQ(orbit->yOffset, -2.0f);
    EXPECT_NEAR(yaw(), -4.0f, 1e-3f);   // dragging right turns the yaw down
    EXPECT_NEAR(pitch(), 32.0f, 1e-3f); // and up raises the pitch
    frames(3);                          // held still: the rate holds
    EXPECT_NEAR(yaw(), -16.0f, 1e-2f);
    in.queueTouchUp(1, {680, 340});
    frame();
    EXPECT_FALSE(orbit->isSingleTouchEnabled);
    frame();
    EXPECT_NEAR(orbit->xOffset, -4.0f * 0.95f * 0.95f, 1e-4f); // let go, it dies away
}

TEST_F(FreeOrbitTest, TwoFingersPinchTheFieldOfViewWithinItsLimits) {
    auto& in = e.input();
    in.queueTouchDown(1, {500, 360});
    in.queueTouchDown(2, {700, 360});
    frame();
    EXPECT_TRUE(orbit->isMultiTouchEnabled);
    in.queueTouchMove(1, {450, 360}); // spread by 100 px: narrower
    in.queueTouchMove(2, {750, 360});
    frame();
    EXPECT_FLOAT_EQ(orbit->diffInMag, -10.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    for (int i = 0; i < 5; ++i) { // far apart: held at the narrowest
        in.queueTouchMove(1, {400.0f - 60.0f * static_cast<float>(i), 360});
        in.queueTouchMove(2, {800.0f + 60.0f * static_cast<float>(i), 360});
        frame();
    }
    EXPECT_FLOAT_EQ(camera->fieldOfView, 25.0f);
    in.queueTouchMove(1, {600, 360}); // together again: wider, up to the widest
    in.queueTouchMove(2, {620, 360});
    frame();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 75.0f);
    EXPECT_NEAR(yaw(), 0.0f, 1e-3f);

    // Lifting one ends the pinch in that frame; the rate then dies away.
    in.queueTouchMove(1, {590, 360});
    in.queueTouchUp(2, {620, 360});
    frame();
    EXPECT_FALSE(orbit->isMultiTouchEnabled);
    const float rate = orbit->diffInMag;
    frame();
    EXPECT_FLOAT_EQ(orbit->diffInMag, rate * 0.9f);
}

TEST_F(FreeOrbitTest, TheStaticModeFreezesItAndLimitsUpsideDownAreSwapped) {
    orbit->CameraMode = CAMERA_MODE::Static;
    auto& in = e.input();
    in.queueTouchDown(1, {640, 360});
    frame();
    in.queueTouchMove(1, {740, 300});
    frames(3);
    EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);

    eng::GameObject& other = e.scene().createObject("Other");
    other.setActive(false);
    auto& flipped = other.addComponent<CameraMovementHandler>();
    flipped.yMinLimit = 70;
    flipped.yMaxLimit = 15;
    other.setActive(true);
    EXPECT_FLOAT_EQ(flipped.yMinLimit, 15.0f);
    EXPECT_FLOAT_EQ(flipped.yMaxLimit, 70.0f);
}

} // namespace
