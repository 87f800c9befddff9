// The simple car controller: its speed caps, the engine pitch by gear speeds, the readout,
// and the two ways of driving it (keyboard axes, on-screen pedals).
#include "game/vehicle/CarControlCS.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Gui.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiModule.hpp"
#include "game/Register.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::CarControlCS;
// The tests state speeds in miles per hour and the physics body works in metres per second, so
// they divide by this before setVelocity and multiply by it when reading a velocity back.
constexpr float kMph = CarControlCS::kMphPerMetrePerSecond;

/// A car body with four wheels, their tyre meshes and an engine sound, four pedals along
/// the bottom of a 1280x720 screen. `ground`: on a yard; otherwise floating without
/// gravity, so only the controller changes its velocity.
class CarControlCSTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        eng::installPhysics(e, {});
        e.addModule<eng::UiModule>();
        e.resetScene();
        e.input().setScreenSize({1280, 720});
        // The pending GUI commands are reached without the engine, so they can outlast a test's
        // own; they are emptied before and after each test to keep one test's labels out of the
        // next one's count.
        eng::gui::pending().clear();
    }
    void TearDown() override { eng::gui::pending().clear(); }

    // Must run before steps, wheel or centreOf are used, since the car, its wheels and the pedals
    // exist only after it. The two flags are independent: `ground` picks the yard and gravity,
    // `mobile` picks the input mode.
    void build(bool ground, bool mobile) {
        if (ground) {
            eng::GameObject& g = e.scene().createObject("Ground");
            g.transform().setPosition({0, -0.5f, 0});
            g.addComponent<eng::BoxCollider>().setSize({400, 1, 400});
        }
        eng::GameObject& canvas = e.scene().createObject("Canvas");
        canvas.addComponent<eng::Canvas>();
        canvas.addComponent<eng::RectTransform>();
        const char* names[] = {"LeftPedal", "RightPedal", "BrakePedal", "GasPedal"};
        for (int i = 0; i < 4; ++i) {
            eng::GameObject& p = e.scene().createObject(names[i], &canvas.transform());
            auto& rect = p.addComponent<eng::RectTransform>();
            // Pedal i fills quarter i of the screen's width. For example, i = 3, the gas, spans
            // 0.75 to 1.0, which is 960 to 1280 pixels. This order is also the index order of
            // `pedals`: left 0, right 1, brake 2, gas 3.
            rect.anchorMin = {0.25f * static_cast<float>(i), 0.0f};
            rect.anchorMax = {0.25f * static_cast<float>(i + 1), 0.3f};
            rect.sizeDelta = {0, 0};
            p.addComponent<eng::Image>();
            p.addComponent<eng::HoldButton>();
            pedals[i] = &p;
        }

        car = &e.scene().createObject("Car");
        // The car stays inactive until its wheels, tyres, gear speeds and input mode are all
        // assigned, so whatever runs on activation finds the controller complete. New set-up
        // belongs before setActive(true).
        car->setActive(false);
        car->transform().setPosition({0, ground ? 0.1f : 20.0f, 0});
        body = &car->addComponent<eng::Rigidbody>();
        body->setMass(1200);
        body->setUseGravity(ground);
        body->setAngularDrag(0);
        auto& box = car->addComponent<eng::BoxCollider>();
        box.setSize({1.8f, 0.9f, 4.2f});
        // The box reaches from 0.4 to 1.3 above the car's origin (0.85 plus or minus 0.45). With
        // the car placed at 0.1 on the yard, whose top is at height 0, the body starts clear of
        // the ground.
        box.setCenter({0, 0.85f, 0});
        sound = &car->addComponent<eng::AudioSource>();
        cs = &car->addComponent<CarControlCS>();
        cs->mobileInput = mobile;
        cs->GearRatio = {20, 40, 60};
        // Front pair first, then the rear, left before right in each: 0 and 1 are in front, 2 and
        // 3 behind. The tests rely on these indices when they tell steering wheels from the
        // others.
        const glm::vec3 at[] = {
            {-0.8f, 0.55f, 1.35f}, {0.8f, 0.55f, 1.35f}, {-0.8f, 0.55f, -1.35f}, {0.8f, 0.55f, -1.35f}};
        for (std::size_t i = 0; i < 4; ++i) {
            eng::GameObject& w = e.scene().createObject("Wheel", &car->transform());
            w.transform().setLocalPosition(at[i]);
            cs->wheels[i] = &w.addComponent<eng::WheelCollider>();
            cs->tires[i] = &e.scene().createObject("Tyre");
        }
        car->setActive(true);
        e.frame(0.02);
    }
    // A frame of 0.02 seconds counts as one physics step here, so n is also the number of times
    // the controller's per-step work runs.
    void steps(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02);
    }
    eng::WheelCollider& wheel(std::size_t i) { return *cs->wheels[i].get(); }
    glm::vec2 centreOf(eng::GameObject& g) {
        // The layout is brought up to date first, because a pedal's screen centre follows from its
        // anchors and the screen size.
        e.module<eng::UiModule>()->layout();
        return g.getComponent<eng::RectTransform>()->screenCenter();
    }

    eng::Engine e;
    // The pointers below belong to the scene inside `e`; they are null until build has run and
    // must not be used after the engine is gone.
    eng::GameObject* pedals[4] = {};
    eng::GameObject* car = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::AudioSource* sound = nullptr;
    CarControlCS* cs = nullptr;
};

// Each step over a cap multiplies the speed by 0.99 until it is no longer over. From 160 the first
// step gives 158.4 and the seventh about 149.1, under 150. Backwards from 60 it takes 19 steps to
// reach about 49.6, so the 30 further steps are enough for both.
TEST_F(CarControlCSTest, OverEitherCapTheVelocityBleedsOffOnePercentAStep) {
    build(false, false);
    struct Case {
        const char* what;
        float mph; // along the car's forward axis
        float settlesAt;
    } cases[] = {{"forward at 160 over 150", 160.0f, 150.0f}, {"backwards at 60 over 50", -60.0f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->setVelocity({0, 0, c.mph / kMph});
        steps(1);
        body->setVelocity({0, 0, c.mph / kMph}); // from a known speed, one step
        steps(1);
        EXPECT_NEAR(std::abs(body->velocity().z) * kMph, std::abs(c.mph) * 0.99f, 0.01f);
        steps(30);
        const float settled = std::abs(body->velocity().z) * kMph;
        EXPECT_LE(settled, c.settlesAt);
        // The last cut starts from a speed above the cap, so it can't land lower than 99 percent
        // of it: 148.5 forward, 49.5 backwards. The extra 0.01 allows for rounding.
        EXPECT_GT(settled, c.settlesAt * 0.99f - 0.01f);
        steps(10);
        EXPECT_NEAR(std::abs(body->velocity().z) * kMph, settled, 1e-3f); // under the cap nothing bleeds
        EXPECT_EQ(cs->reversing, c.mph < 0.0f);
        EXPECT_EQ(CarControlCS::GearReadout(cs->gear, cs->reversing), c.mph < 0.0f ? "Gear: R" : "Gear: 2");
    }
    body->setVelocity({0, 0, -0.11f}); // a crawl backwards is reversing already
    steps(1);
    EXPECT_TRUE(cs->reversing);
}

// The cases share one car and their order matters. At 10 no gear speed is passed, so the 2.3 and
// gear 0 expected there are left from the 30 case; computing afresh would give 10 / 20 + 0.8 =
// 1.3.
TEST_F(CarControlCSTest, TheEnginePitchAndGearFollowTheHighestGearSpeedPassed) {
    build(false, false);
    struct Case {
        float mph;
        float pitch;
        int gear;
    } cases[] = {
        {30.0f, 2.3f, 0},  // past 20: (30 - 0) / 20 + 0.8
        {10.0f, 2.3f, 0},  // below the first gear speed: both as they were
        {50.0f, 2.3f, 1},  // past 40: (50 - 20) / (40 - 20) + 0.8
        {65.0f, 2.05f, 2}, // past 60: (65 - 40) / (60 - 40) + 0.8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mph);
        body->setVelocity({0, 0, c.mph / kMph});
        steps(1);
        EXPECT_NEAR(cs->currentSpeed, c.mph, 0.01f);
        EXPECT_NEAR(sound->pitch, c.pitch, 0.01f);
        EXPECT_EQ(cs->gear, c.gear);
    }
}

TEST_F(CarControlCSTest, TheReadoutShowsWholeMilesPerHourAndTheGear) {
    // Halves round to the even number, so 2.5 reads 2 while 3.5 reads 4; other values go to the
    // nearest, 41.49 down and 149.6 up.
    struct Case {
        float mph;
        const char* text;
    } cases[] = {{0.0f, "MPH: 0"}, {2.5f, "MPH: 2"}, {3.5f, "MPH: 4"}, {41.49f, "MPH: 41"}, {149.6f, "MPH: 150"}};
    for (const Case& c : cases) EXPECT_EQ(CarControlCS::SpeedReadout(c.mph), c.text) << c.mph;
    EXPECT_EQ(CarControlCS::GearReadout(3, false), "Gear: 3");
    EXPECT_EQ(CarControlCS::GearReadout(3, true), "Gear: R");

    build(false, false);
    body->setVelocity({0, 0, 30.0f / kMph});
    steps(1);
    // Emptied after the step, so the labels and boxes counted below come from the single direct
    // onGui call and not from the frame before it.
    eng::gui::pending().clear();
    cs->onGui();
    std::vector<std::string> labels;
    int boxes = 0;
    for (const auto& cmd : eng::gui::pending()) {
        if (cmd.kind == eng::gui::Command::Kind::Label) labels.push_back(cmd.text);
        else if (cmd.x == 10.0f && cmd.width == 70.0f && cmd.height == 30.0f && (cmd.y == 10.0f || cmd.y == 70.0f))
            ++boxes;
    }
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(labels, (std::vector<std::string>{"MPH: 30", "Gear: 0"}));
}

// Torque and steering are compared only after 30 frames, 0.6 seconds of held keys, so the test
// says nothing about how they build up. Up and Right are still held when Space goes down, and the
// hand brake must reach all four wheels within one step regardless.
TEST_F(CarControlCSTest, TheKeyboardDrivesSteersAndHoldsTheHandBrake) {
    build(true, false);
    for (eng::GameObject* p : pedals) EXPECT_FALSE(p->activeSelf()) << "pedals show in the mobile mode only";
    e.input().queueKey(eng::Key::Up, true);
    e.input().queueKey(eng::Key::Right, true);
    steps(30);
    EXPECT_NEAR(wheel(2).motorTorque(), cs->maxTorque, 1e-3f);
    EXPECT_NEAR(wheel(0).steerAngle(), cs->maxSteer, 1e-3f);
    EXPECT_FLOAT_EQ(wheel(2).steerAngle(), 0.0f); // the rear pair does not steer
    EXPECT_GT(body->velocity().z, 1.0f);
    e.input().queueKey(eng::Key::Space, true);
    steps(1);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), cs->handBrakeTorque);
}

// Three situations are kept apart: a finger on a pedal drives, a finger elsewhere writes zero
// torque and steering, and no finger at all leaves the wheels alone.
TEST_F(CarControlCSTest, ThePedalsDriveWhileHeldAndTheWheelsKeepTheirValuesWithNoFinger) {
    build(true, true);
    for (eng::GameObject* p : pedals) EXPECT_TRUE(p->activeSelf());
    auto& in = e.input();
    // Gas and left together.
    in.queueTouchDown(1, centreOf(*pedals[3]));
    in.queueTouchDown(2, centreOf(*pedals[0]));
    steps(2);
    EXPECT_EQ(cs->throttleInput, 1);
    EXPECT_EQ(cs->steerInput, -1);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).motorTorque(), cs->maxTorque);
    EXPECT_FLOAT_EQ(wheel(1).steerAngle(), -cs->maxSteer);
    steps(40);
    EXPECT_GT(body->velocity().z, 1.0f);

    // Brake and right; then a finger off the pedals drives nothing.
    in.queueTouchUp(1, centreOf(*pedals[3]));
    in.queueTouchUp(2, centreOf(*pedals[0]));
    in.queueTouchDown(3, centreOf(*pedals[2]));
    in.queueTouchDown(4, centreOf(*pedals[1]));
    steps(2);
    // The brake pedal works by reversing the motor torque, so it is the motor torque that is
    // checked here and not the brake torque.
    EXPECT_FLOAT_EQ(wheel(3).motorTorque(), -cs->maxTorque);
    EXPECT_FLOAT_EQ(wheel(0).steerAngle(), cs->maxSteer);
    in.queueTouchUp(3, centreOf(*pedals[2]));
    in.queueTouchUp(4, centreOf(*pedals[1]));
    in.queueTouchDown(5, {640, 200});
    steps(2);
    EXPECT_FLOAT_EQ(wheel(0).motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(wheel(0).steerAngle(), 0.0f);

    // The last lift, in a frame without a physics step, still reaches the wheels; after
    // it, with no finger down, the wheels keep what they had.
    in.queueTouchUp(5, {640, 200});
    in.queueTouchDown(6, centreOf(*pedals[3]));
    steps(1);
    EXPECT_FLOAT_EQ(wheel(0).motorTorque(), cs->maxTorque);
    in.queueTouchUp(6, centreOf(*pedals[3]));
    // The release arrives in a frame too short for a physics step, so it has to be remembered
    // until the next step, which then writes the zero.
    e.frame(0.005); // the lift: no physics step in this frame
    steps(1);
    EXPECT_FLOAT_EQ(wheel(0).motorTorque(), 0.0f);
    // 123 is a marker: a write from the controller during the next five steps would replace it.
    wheel(0).setMotorTorque(123.0f); // what the wheels hold now stays while nobody touches
    steps(5);
    EXPECT_FLOAT_EQ(wheel(0).motorTorque(), 123.0f);
}

} // namespace
