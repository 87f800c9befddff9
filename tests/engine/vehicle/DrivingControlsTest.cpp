/*
 * Touches queued on the engine's input press hold buttons and turn a steering wheel; a frame turns
 * these into throttle, brake, handbrake and steer, and passes them on to the car in the scene. The
 * fixture builds the widgets and wires them to the controls but makes no car, so a test adds one
 * with makeCar and runs a frame before the controls show. Touches are aimed with centreOf and need
 * frames to take effect. The last test replaces the scene and builds the controls again, to see
 * which state outlives them.
 */
#include "../ui/UiFixture.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/SteeringWheel.hpp"
#include "engine/vehicle/DrivingControls.hpp"
#include "engine/vehicle/VehicleController.hpp"

namespace {

class Controls : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eng::installPhysics(engine, {});
        buildControls();
    }
    // The controls as a level sets them up: the wheel mode, a group for each steering.
    void buildControls() {
        // Safe to call again after a scene reset: it makes new widgets and points the fixture's
        // fields at them.
        auto& root = widget("Controls", {0.5f, 0.5f}, {0, 0}, {1280, 720}, nullptr, false);
        controls = &root.addComponent<eng::DrivingControls>();
        auto& pedals = widget("Pedals", {0.5f, 0.5f}, {0, 0}, {1280, 720}, &root, false);
        gas = &hold(widget("Gas", {1, 0}, {-100, 100}, {120, 120}, &pedals));
        brake = &hold(widget("Brake", {1, 0}, {-250, 100}, {120, 120}, &pedals));
        handbrake = &hold(widget("Handbrake", {1, 0}, {-400, 100}, {120, 120}, &pedals));
        auto& wheelGroup = widget("WheelGroup", {0.5f, 0.5f}, {0, 0}, {1280, 720}, &root, false);
        auto& wheelObj = widget("Wheel", {0, 0}, {200, 200}, {300, 300}, &wheelGroup);
        wheel = &wheelObj.addComponent<eng::SteeringWheel>();
        auto& buttons = widget("ButtonGroup", {0.5f, 0.5f}, {0, 0}, {1280, 720}, &root, false);
        left = &hold(widget("Left", {0, 0}, {100, 100}, {120, 120}, &buttons));
        right = &hold(widget("Right", {0, 0}, {250, 100}, {120, 120}, &buttons));
        controls->gas = gas;
        controls->brake = brake;
        controls->handbrake = handbrake;
        controls->wheel = wheel;
        controls->steerLeft = left;
        controls->steerRight = right;
        // The pedals lie outside both groups, so they stay usable whichever of the two is shown.
        controls->wheelControls = &wheelGroup;
        controls->buttonControls = &buttons;
    }
    eng::HoldButton& hold(eng::GameObject& g) { return g.addComponent<eng::HoldButton>(); }
    eng::VehicleController& makeCar() {
        auto& car = engine.scene().createObject("Car");
        car.addComponent<eng::Rigidbody>();
        car.addComponent<eng::BoxCollider>();
        return car.addComponent<eng::VehicleController>();
    }
    // The layout runs first so that the centre is current even for a widget whose group was shown
    // a moment ago, as with the Right button after switchSteering.
    glm::vec2 centreOf(eng::Component& c) {
        ui->layout();
        return c.gameObject().getComponent<eng::RectTransform>()->screenCenter();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    eng::DrivingControls* controls = nullptr;
    eng::HoldButton *gas = nullptr, *brake = nullptr, *handbrake = nullptr, *left = nullptr, *right = nullptr;
    eng::SteeringWheel* wheel = nullptr;
};

TEST_F(Controls, ShowOnlyWhileTheyCanAct) {
    frame();
    EXPECT_FALSE(controls->shown()); // no car yet
    EXPECT_FALSE(gas->gameObject().activeInHierarchy());
    auto& car = makeCar();
    frame();
    EXPECT_TRUE(controls->shown());
    EXPECT_TRUE(gas->gameObject().activeInHierarchy());
    EXPECT_TRUE(wheel->gameObject().activeInHierarchy());
    EXPECT_FALSE(left->gameObject().activeInHierarchy()); // the wheel mode hides the buttons
    // The car is still in the scene, so this shows that a car alone is not enough: it must also
    // accept control.
    car.setControlEnabled(false);
    frame();
    EXPECT_FALSE(controls->shown());
}

TEST_F(Controls, PedalsAndHandbrakeFeedTheCar) {
    auto& car = makeCar();
    frame();
    // Two touch ids stand for two fingers held down together, so both inputs must be up at once.
    engine.input().queueTouchDown(1, centreOf(*gas));
    engine.input().queueTouchDown(2, centreOf(*handbrake));
    frames(10);
    EXPECT_FLOAT_EQ(controls->throttle(), 1.0f);
    EXPECT_FLOAT_EQ(car.throttle(), 1.0f);
    EXPECT_FLOAT_EQ(car.handbrakeInput(), 1.0f);
    engine.input().queueTouchUp(1, centreOf(*gas));
    engine.input().queueTouchUp(2, centreOf(*handbrake));
    frames(10);
    EXPECT_FLOAT_EQ(car.throttle(), 0.0f);
    EXPECT_FLOAT_EQ(car.handbrakeInput(), 0.0f);
    // A handbrake the game pulls itself is left alone.
    car.setHandbrakeInput(1.0f);
    // With no finger on the button, these frames must not write 0 over the 1 set above. Copying
    // the button's value to the car in each frame would break this.
    frames(3);
    EXPECT_FLOAT_EQ(car.handbrakeInput(), 1.0f);

    // Sliding off a pedal lets go of it.
    engine.input().queueTouchDown(3, centreOf(*brake));
    frames(10);
    EXPECT_FLOAT_EQ(controls->brakeInput(), 1.0f);
    // Finger 3 moves to the middle of the screen and is never lifted, so the release comes from
    // leaving the pedal alone.
    engine.input().queueTouchMove(3, {640, 360});
    frames(10);
    EXPECT_FLOAT_EQ(controls->brakeInput(), 0.0f);
}

TEST_F(Controls, WheelTurnsWithTheFingerAndSpringsBack) {
    makeCar();
    frame();
    const glm::vec2 c = centreOf(*wheel);
    // The finger lands 100 to the right of the centre, which is angle 0 of the sweep below. Moving
    // out to radius 200 at the same time must add no turn, as only the angle around the centre
    // counts.
    engine.input().queueTouchDown(1, c + glm::vec2(100, 0));
    frame();
    // A quarter turn clockwise on screen (y points down), partly outside the wheel.
    for (int i = 1; i <= 9; ++i) {
        const float a = glm::radians(10.0f * static_cast<float>(i));
        engine.input().queueTouchMove(1, c + 200.0f * glm::vec2(std::cos(a), std::sin(a)));
        frame();
    }
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.01f);
    // A quarter turn gives half steer, so a linear mapping reaches full steer at 180 degrees.
    EXPECT_NEAR(controls->steer(), 0.5f, 1e-4f);
    // Clockwise is positive for the wheel's angle but negative about z, so 90 degrees shows as
    // -90, read back as 270.
    EXPECT_NEAR(wheel->transform().localEulerAngles().z, 270.0f, 0.01f);
    engine.input().queueTouchUp(1, c + glm::vec2(0, 200));
    // Springing back from 90 degrees takes 0.25 s at that rate, so the wheel has time to stop at
    // exactly 0 without overshooting.
    frames(30); // 0.5 s at 360 degrees a second
    EXPECT_FLOAT_EQ(wheel->angle(), 0.0f);

    controls->switchSteering();
    // No frame runs in between: switchSteering must swap the groups at once, which also lets the
    // Right button be touched next.
    EXPECT_FALSE(wheel->gameObject().activeInHierarchy());
    engine.input().queueTouchDown(2, centreOf(*right));
    frames(10);
    EXPECT_FLOAT_EQ(controls->steer(), 1.0f);
}

TEST_F(Controls, ThePlayersSteeringPickCarriesOverToTheNextScene) {
    makeCar();
    frame();
    controls->switchSteering(); // to the buttons
    // A new scene with controls set up for the wheel, as every level's are.
    engine.resetScene("Next");
    // The fixture's canvas belonged to the previous scene, so a new one has to stand before
    // buildControls adds widgets.
    canvasObj = &engine.scene().createObject("Canvas");
    canvas = &canvasObj->addComponent<eng::Canvas>();
    canvasObj->addComponent<eng::RectTransform>();
    buildControls();
    // Without this check the test could pass by accident: the new controls must start in wheel
    // mode, so that Buttons after one frame can only come from the earlier pick.
    ASSERT_EQ(controls->steeringMode, eng::SteeringMode::Wheel);
    makeCar();
    frame();
    EXPECT_EQ(controls->steeringMode, eng::SteeringMode::Buttons);
    EXPECT_FALSE(wheel->gameObject().activeInHierarchy());
    EXPECT_TRUE(left->gameObject().activeInHierarchy());
}

} // namespace
