#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"
#include "support/OnScreen.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

using namespace eng;

/// Degrees of heading between two forward vectors, ignoring their heights.
float headingGap(glm::vec3 a, glm::vec3 b) {
    const float ya = std::atan2(a.x, a.z), yb = std::atan2(b.x, b.z);
    float d = glm::degrees(ya - yb);
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return std::abs(d);
}

/// A car moved by hand (a kinematic body with a box) and the level's rig: rig -> pivot ->
/// camera 8 m behind and 3 m up.
class ChaseCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineTypes(TypeRegistry::global());
        installPhysics(e, {});
        e.resetScene();
        car = &e.createObject("Car");
        car->addComponent<BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
        car->addComponent<Rigidbody>().setIsKinematic(true);
        rig = &e.createObject("Car Camera Rig");
        pivot = &e.scene().createObject("Pivot", &rig->transform());
        view = &e.scene().createObject("Main Camera", &pivot->transform());
        view->transform().setLocalPosition({0, 3, -8});
        view->transform().setLocalEulerAngles({14, 0, 0});
        view->addComponent<Camera>();
        chase = &rig->addComponent<ChaseCamera>();
        chase->setTarget(car);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
    }
    /// Drives the car along its heading at `speed` m/s for `seconds`.
    void drive(float speed, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) {
            car->transform().setPosition(car->transform().position() + car->transform().forward() * (speed / 60.0f));
            e.frame(1.0 / 60.0);
        }
    }
    float gap() const { return headingGap(view->transform().forward(), car->transform().forward()); }

    Engine e;
    GameObject* car = nullptr;
    GameObject* rig = nullptr;
    GameObject* pivot = nullptr;
    GameObject* view = nullptr;
    ChaseCamera* chase = nullptr;
};

TEST_F(ChaseCameraTest, AfterAQuarterTurnTheViewComesBehindTheCarWithinASecondOfDriving) {
    EXPECT_LT(gap(), 0.1f);
    // A 90° turn, and the player's orbit left the pivot turned 40° the other way.
    car->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    pivot->transform().setLocalEulerAngles({0, -40, 0});
    frames(300); // standing: the view stays where it is
    EXPECT_NEAR(gap(), 90.0f + 40.0f, 0.5f);

    drive(6.0f, 1.0f);
    EXPECT_LT(gap(), 8.0f);
    drive(6.0f, 0.5f);
    EXPECT_LT(gap(), 2.0f);
    EXPECT_NEAR(pivot->transform().localEulerAngles().y, 320.0f, 1e-3f); // the orbit's own angle is its own
    EXPECT_LT(glm::length(rig->transform().position() - car->transform().position()), 1e-4f);

    // Reversing keeps the view behind the heading too.
    car->transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    drive(-4.0f, 1.5f);
    EXPECT_LT(gap(), 3.0f);
}

TEST_F(ChaseCameraTest, AHeldViewAndAnAutoFollowTakeTurns) {
    car->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    chase->holdView(0.5f);
    drive(6.0f, 0.4f);
    EXPECT_NEAR(gap(), 90.0f, 0.5f); // a finger on the view: it stays
    drive(6.0f, 1.5f);
    EXPECT_LT(gap(), 3.0f);

    // The auto-follow turns the view behind even a standing car.
    auto& follow = rig->addComponent<ChaseCameraAutoFollow>();
    car->transform().setRotation(glm::angleAxis(glm::radians(200.0f), glm::vec3(0, 1, 0)));
    frames(120);
    EXPECT_LT(gap(), 2.0f);
    follow.setEnabled(false);
    chase->followWhileDriving = false;
    car->transform().setRotation(glm::angleAxis(glm::radians(300.0f), glm::vec3(0, 1, 0)));
    drive(6.0f, 1.0f);
    EXPECT_NEAR(gap(), 100.0f, 0.5f);
}

TEST_F(ChaseCameraTest, SomethingBetweenCarAndViewPullsTheViewInFrontOfIt) {
    const glm::vec3 rest = view->transform().position();
    // Triggers (a parking bay the car stands in, a gate) never pull it in.
    GameObject& bay = e.createObject("Bay");
    bay.transform().setPosition({0, 0.75f, -1});
    auto& bayBox = bay.addComponent<BoxCollider>();
    bayBox.setSize({3, 1.5f, 8});
    bayBox.setIsTrigger(true);
    GameObject& gate = e.createObject("Gate");
    gate.transform().setPosition({0, 2, -4});
    auto& gateBox = gate.addComponent<BoxCollider>();
    gateBox.setSize({6, 6, 0.5f});
    gateBox.setIsTrigger(true);
    frames(2);
    EXPECT_LT(glm::length(view->transform().position() - rest), 1e-3f);
    EXPECT_FLOAT_EQ(chase->pulledIn(), 0.0f);

    GameObject& wall = e.createObject("Wall");
    wall.transform().setPosition({0, 2, -5});
    wall.addComponent<BoxCollider>().setSize({10, 4, 0.4f});
    frames(1);
    const glm::vec3 focus = car->transform().position() + glm::vec3(0, chase->focusHeight, 0);
    const glm::vec3 at = view->transform().position();
    EXPECT_LT(at.z, 0.0f);
    EXPECT_GT(at.z, -5.0f + 0.2f + 0.3f); // before the wall's near face, with room
    EXPECT_NEAR(glm::length(glm::normalize(at - focus) - glm::normalize(rest - focus)), 0.0f, 1e-3f); // on the line
    EXPECT_NEAR(glm::dot(view->transform().forward(),
                         glm::vec3(0, -std::sin(glm::radians(14.0f)), std::cos(glm::radians(14.0f)))),
                1.0f, 1e-4f); // looking the same way

    // Gone, the view eases back out.
    wall.setActive(false);
    frames(1);
    EXPECT_GT(chase->pulledIn(), 0.5f);
    frames(180);
    EXPECT_LT(glm::length(view->transform().position() - rest), 0.05f);
}

TEST_F(ChaseCameraTest, TheTopDownViewLooksDownOnTheCarWithItsHeadingUpTheScreen) {
    car->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    chase->snapBehind();
    chase->setTopDown(true);
    frames(10);
    EXPECT_GT(chase->topDownBlend(), 0.0f);
    EXPECT_LT(chase->topDownBlend(), 1.0f);
    frames(40);
    EXPECT_FLOAT_EQ(chase->topDownBlend(), 1.0f);
    const Transform& v = view->transform();
    EXPECT_NEAR(v.position().y, chase->focusHeight + chase->topDownHeight, 1e-3f);
    EXPECT_LT(v.forward().y, -0.9f);
    EXPECT_GT(glm::dot(v.up(), car->transform().forward()), 0.9f);

    chase->setTopDown(false, true);
    frames(1);
    EXPECT_NEAR(v.position().y, 3.0f, 1e-3f);
    EXPECT_NEAR(v.localPosition().z, -8.0f, 1e-4f);
}

/// A truck towing a 10 m trailer: whatever the screen's shape, the top-down view and the
/// framed chase view (the orbit after a result) show every corner of both, while a car
/// with nothing in tow (or a trailer switched off) keeps its own views to the last bit.
class ChaseCameraRigTest : public ChaseCameraTest {
protected:
    void SetUp() override {
        ChaseCameraTest::SetUp();
        trailer = &e.createObject("Trailer");
        trailer->transform().setPosition({0, 0, -1.5f});
        trailer->addComponent<BoxCollider>().setCenter({0, 1.2f, -5.0f});
        trailer->getComponent<BoxCollider>()->setSize({2.4f, 2.4f, 10.0f});
        trailer->addComponent<Rigidbody>().setIsKinematic(true);
    }
    /// Every corner of the truck's and the trailer's boxes lies on the screen.
    bool rigOnScreen() const {
        const auto* cam = view->getComponent<Camera>();
        for (const GameObject* body : {car, trailer})
            if (testsupport::firstCornerOffScreen(*cam, *body->getComponent<BoxCollider>()) >= 0) return false;
        return true;
    }
    GameObject* trailer = nullptr;
};

TEST_F(ChaseCameraRigTest, TheTopDownAndTheFramedViewShowTheWholeRigOnEveryScreen) {
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        e.input().setScreenSize(screen);
        chase->setTarget(car);
        chase->setTopDown(false, true);
        chase->setFrameWhole(false);
        frames(1);
        EXPECT_FALSE(rigOnScreen()) << "the plain chase view is sized for the truck alone";
        chase->setCompanions({&trailer->transform()});
        chase->setTopDown(true, true);
        frames(1);
        EXPECT_TRUE(rigOnScreen()) << "top-down";
        chase->setTopDown(false, true);
        chase->setFrameWhole(true);
        frames(40); // it moves out over the blend time
        EXPECT_TRUE(rigOnScreen()) << "framed";
        pivot->transform().setLocalEulerAngles({10, 90, 0}); // the orbit comes round to the side
        frames(1);
        EXPECT_TRUE(rigOnScreen()) << "framed from the side";
        pivot->transform().setLocalEulerAngles({0, 0, 0});
    }
}

TEST_F(ChaseCameraRigTest, ACarWithNothingInTowKeepsItsOwnViews) {
    trailer->setActive(false); // switched off, as a trailer without its hitch is
    struct Case {
        const char* what;
        bool topDown;
    } cases[] = {{"chase", false}, {"top-down", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chase->setTarget(car);
        chase->setTopDown(c.topDown, true);
        chase->setFrameWhole(false);
        frames(2);
        const glm::vec3 alone = view->transform().position();
        const glm::quat facing = view->transform().rotation();
        // Framing a car alone, or one whose trailer is switched off, changes nothing.
        chase->setFrameWhole(true);
        frames(40);
        EXPECT_EQ(view->transform().position(), alone);
        chase->setCompanions({&trailer->transform()});
        frames(2);
        EXPECT_EQ(view->transform().position(), alone);
        EXPECT_EQ(view->transform().rotation(), facing);
    }
}

} // namespace
