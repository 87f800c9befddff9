/*
 * Puts a car on simulated ground, feeds it inputs and checks how it moves: driving, reversing,
 * coasting, braking, holding on a slope and being repaired, along with bare wheel colliders and
 * the chase camera. The fixture loads the car prefab; a test then lays the ground with yard,
 * spawns the car with car and lets time run with seconds. An input set on the controller holds
 * until it is changed, so it is set once and the result read some seconds later. The last tests
 * record the exact bits of a long drive and compare them within one process and across two.
 */
#include "engine/io/Content.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "support/TrailerYard.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

using namespace eng;

// A missing file is reported with its path, but the function carries on, and parsing the unopened
// stream then throws.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return nlohmann::json::parse(in);
}

/// A yard with the content's test car (optionally on a slope and with a trailer).
class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineTypes(TypeRegistry::global());
        // The prefab must be registered under this name before car instantiates it.
        e.content().addPrefab("TestCar", readJson(std::string(PARKADE_CONTENT_DIR) + "/prefabs/TestCar.json"));
        installPhysics(e, {});
        e.resetScene();
    }

    GameObject& yard(float slopeDegrees = 0.0f) {
        GameObject& g = e.createObject("Ground");
        g.transform().setRotation(glm::angleAxis(glm::radians(slopeDegrees), glm::vec3(1, 0, 0)));
        // The box is 1 m thick, so its centre is moved half a metre down along its own tilted
        // axis. The top face then passes through the origin at any slope, and spawn heights can be
        // given from there.
        g.transform().setPosition(g.transform().rotation() * glm::vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().setSize({400, 1, 1200});
        return g;
    }

    // The default start is slightly above the ground, so a car needs a moment to settle on its
    // wheels. The default rotation is the identity, written with w first.
    VehicleController& car(glm::vec3 at = {0, 0.1f, 0}, glm::quat rot = {1, 0, 0, 0}) {
        GameObject* g = e.instantiate("TestCar");
        EXPECT_TRUE(g);
        g->transform().setPositionAndRotation(at, rot);
        auto* vc = g->getComponent<VehicleController>();
        // The setters are then the only source of input; a test that wants keys turns this back
        // on.
        vc->keyboardInput = false;
        return *vc;
    }

    void seconds(float s) {
        // Rounding keeps a quotient just under a whole number from losing a step: 0.5 s is 25
        // frames of 0.02 s.
        int n = static_cast<int>(std::lround(s / 0.02f));
        for (int i = 0; i < n; ++i) e.frame(0.02);
    }

    Engine e;
};

TEST_F(VehicleTest, AcceleratesForwardAndSettlesOnItsWheels) {
    yard();
    VehicleController& vc = car();
    seconds(1);
    Transform& t = vc.transform();
    EXPECT_NEAR(t.up().y, 1.0f, 1e-3);
    EXPECT_NEAR(vc.speed(), 0.0f, 0.05f);
    for (auto* w : vc.gameObject().getComponentsInChildren<WheelCollider>()) EXPECT_TRUE(w->isGrounded());
    vc.setThrottleInput(1);
    seconds(3);
    EXPECT_GT(vc.speed(), 8.0f);
    EXPECT_GT(t.position().z, 10.0f);
    EXPECT_NEAR(t.position().x, 0.0f, 0.5f);
    EXPECT_GT(vc.engineRpm(), vc.idleRpm);
    // Held long enough it tops out near its top speed, not beyond.
    seconds(12);
    // Throttle has been held for 15 s in total by now, so gear changes had time to finish and the
    // speed must lie between 85% of the top speed and 0.5 above it.
    EXPECT_GT(vc.speed(), vc.topSpeed * 0.85f);
    EXPECT_LT(vc.speed(), vc.topSpeed + 0.5f);
    EXPECT_GT(vc.gear(), 0);
}

TEST_F(VehicleTest, ReverseGearDrivesBackwardsAndAutomaticBrakeHoldReverses) {
    yard();
    {
        VehicleController& vc = car();
        vc.setSemiAutomatic(true);
        seconds(0.5f);
        vc.changeGear(-1);
        // A shift takes time: it is under way right after the call, and the new gear is only read
        // half a second later.
        EXPECT_TRUE(vc.shifting());
        seconds(0.5f);
        EXPECT_EQ(vc.gear(), -1);
        vc.setThrottleInput(1);
        seconds(2);
        // Speed is signed, so driving backwards reads as negative even though the throttle input
        // is positive.
        EXPECT_LT(vc.speed(), -2.0f);
        EXPECT_GE(vc.speed(), -vc.reverseTopSpeed - 0.5f);
        // In the semi-automatic mode the brake only brakes.
        vc.setThrottleInput(0);
        vc.setBrakeInput(1);
        seconds(2);
        EXPECT_NEAR(vc.speed(), 0.0f, 0.1f);
        // Still holding the brake at a standstill is what makes the automatic back up in the next
        // block. Here the extra second must change neither gear nor speed.
        seconds(1);
        EXPECT_EQ(vc.gear(), -1);
        EXPECT_NEAR(vc.speed(), 0.0f, 0.1f);
        // The first car is removed and the second starts 10 m to the side, so the two cannot meet.
        e.destroy(vc.gameObject());
    }
    {
        // Automatic, from the keyboard: Down held at a standstill backs up.
        VehicleController& vc = car({10, 0.1f, 0});
        vc.keyboardInput = true;
        seconds(0.5f);
        // A queued key stays down until it is queued as released, so Down acts for the whole 3 s.
        e.input().queueKey(Key::Down, true);
        seconds(3);
        EXPECT_EQ(vc.gear(), -1);
        EXPECT_LT(vc.speed(), -1.0f);
        e.input().queueKey(Key::Down, false);
        e.input().queueKey(Key::Up, true);
        seconds(3);
        // Reverse is -1, so any gear from 0 up shows that the car has left it.
        EXPECT_EQ(vc.gear() >= 0, true);
        EXPECT_GT(vc.speed(), 1.0f);
        e.input().queueKey(Key::Up, false);
    }
}

TEST_F(VehicleTest, NeutralCoastsAndDisabledControlBrakesToRest) {
    yard();
    VehicleController& vc = car();
    seconds(0.5f);
    vc.setThrottleInput(1);
    seconds(2);
    float v0 = vc.speed();
    // The checks below are relative to v0 and would mean nothing for a car that never got going,
    // so the test stops here in that case.
    ASSERT_GT(v0, 5.0f);
    vc.setNeutral(true); // throttle still held: no drive, the car rolls on
    seconds(1);
    EXPECT_LT(vc.speed(), v0 + 0.5f);
    // Rolling may cost at most 30% of the speed in a second: from 10, anything between 7 and 10.5
    // passes. Braking in neutral would fall below that.
    EXPECT_GT(vc.speed(), v0 * 0.7f);
    vc.setNeutral(false);
    seconds(1);
    EXPECT_GT(vc.speed(), v0);
    vc.setControlEnabled(false); // throttle still held
    seconds(3);
    EXPECT_NEAR(vc.speed(), 0.0f, 0.05f);
    // The input of 1 was never taken back, so the controller itself must report no throttle while
    // control is off.
    EXPECT_FLOAT_EQ(vc.throttle(), 0.0f);
}

TEST_F(VehicleTest, HandbrakeHoldsOnASlopeAndReleasedItRolls) {
    yard(-10.0f); // downhill toward +Z
    // The car gets the same tilt as the ground, so its wheels meet the slope evenly.
    VehicleController& vc = car({0, 0.3f, 0}, glm::angleAxis(glm::radians(-10.0f), glm::vec3(1, 0, 0)));
    vc.setHandbrakeInput(1000000.0f); // anything from 1 up is the full handbrake
    seconds(1);
    // Measured after a second, so that settling on the springs does not count as slipping. Both
    // checks use the distance alone, whichever way the car moves.
    glm::vec3 p0 = vc.transform().position();
    seconds(3);
    EXPECT_LT(glm::length(vc.transform().position() - p0), 0.02f);
    vc.setHandbrakeInput(0);
    seconds(3);
    EXPECT_GT(glm::length(vc.transform().position() - p0), 0.5f);
}

TEST_F(VehicleTest, RepairLeavesTheCarUprightAndAtRest) {
    yard();
    // The right-hand factor applies first: a 30 degree yaw, then a 100 degree roll. The car's up
    // vector ends with y = cos(100°), about -0.17, so it lies slightly past its side.
    glm::quat tipped = glm::angleAxis(glm::radians(100.0f), glm::vec3(0, 0, 1)) *
                       glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    VehicleController& vc = car({0, 2, 0}, tipped);
    auto& rb = *vc.gameObject().getComponent<Rigidbody>();
    seconds(0.2f);
    // An added spin gives the repair something to stop, not just an angle to correct.
    rb.setAngularVelocity({2, 1, 0});
    // As the resume after a crash does: repair on, gravity off for a moment.
    vc.setRepairRequested(true);
    // The car hangs in the air at this point; without gravity, no fall can disturb the near-zero
    // velocities checked below.
    rb.setUseGravity(false);
    seconds(0.5f);
    EXPECT_NEAR(vc.transform().up().y, 1.0f, 1e-4);
    EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
    EXPECT_LT(glm::length(rb.angularVelocity()), 1e-3f);
    vc.setRepairRequested(false);
    // Only now does the car drop onto its wheels, so the upright check after it allows more tilt
    // than the one made during the repair.
    rb.setUseGravity(true);
    seconds(3);
    EXPECT_NEAR(vc.transform().up().y, 1.0f, 1e-2);
    // Resting on its springs (the suspension's last push shows as a small upward velocity).
    glm::vec3 v = rb.velocity();
    EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.05f);
    EXPECT_LT(std::abs(v.y), 0.35f);
}

TEST_F(VehicleTest, WheelCollidersDriveSteerAndReportTheirPose) {
    yard();
    // A bare body with four wheels and no controller.
    GameObject& body = e.createObject("Cart");
    body.transform().setPosition({0, 0.1f, 0});
    auto& rb = body.addComponent<Rigidbody>();
    rb.setMass(800);
    rb.setCenterOfMass({0, 0.3f, 0});
    body.addComponent<BoxCollider>().setCenter({0, 0.8f, 0});
    WheelCollider* wheels[4];
    // Wheels 0 and 1 are the front pair (+z) and even indexes are on the left (-x). The steering
    // and pose checks below rely on this order.
    const glm::vec3 at[4] = {{-0.8f, 0.5f, 1.2f}, {0.8f, 0.5f, 1.2f}, {-0.8f, 0.5f, -1.2f}, {0.8f, 0.5f, -1.2f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = e.createObject("Wheel" + std::to_string(i));
        w.transform().setParent(&body.transform(), false);
        // The object is under the body by now, so the position counts from the body's origin.
        w.transform().setLocalPosition(at[i]);
        wheels[i] = &w.addComponent<WheelCollider>();
    }
    seconds(1);
    for (auto* w : wheels) w->setMotorTorque(150);
    seconds(2);
    EXPECT_GT(body.transform().position().z, 2.0f);
    EXPECT_NEAR(body.transform().position().x, 0.0f, 0.1f);
    EXPECT_GT(wheels[0]->rpm(), 10.0f);
    wheels[0]->setSteerAngle(20);
    wheels[1]->setSteerAngle(20);
    seconds(2);
    EXPECT_GT(body.transform().eulerAngles().y, 10.0f); // turned right
    // Euler angles are read from 0 to 360, so a left turn of 10 degrees would show as 350 and pass
    // the check above. This upper limit rules it out.
    EXPECT_LT(body.transform().eulerAngles().y, 180.0f);
    // The pose follows the body: hub below the suspension top, steered like the wheel.
    glm::vec3 p;
    glm::quat q;
    wheels[0]->getWorldPose(p, q);
    // In the body's own frame its driving and turning drop out, leaving just the wheel's mounting
    // point and spring travel.
    glm::vec3 local = body.transform().inverseTransformPoint(p);
    EXPECT_NEAR(local.x, -0.8f, 0.02f);
    EXPECT_NEAR(local.z, 1.2f, 0.02f);
    EXPECT_LT(local.y, 0.5f);
    // The wheel's x axis is its axle, which rolling does not move, so only the steering shows in
    // it.
    glm::vec3 axle = glm::inverse(body.transform().rotation()) * (q * glm::vec3(1, 0, 0));
    // A turn of 20 degrees about y takes (1, 0, 0) to (cos 20°, 0, -sin 20°), hence the minus sign
    // on z.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x), glm::radians(20.0f), 0.02f);
}

TEST_F(VehicleTest, ChaseCameraFollowsAndAutoFollowSwingsBehindUntilDisabled) {
    yard();
    VehicleController& vc = car({0, 0.1f, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    GameObject& rig = e.createObject("Car Camera Rig");
    auto& chase = rig.addComponent<ChaseCamera>();
    auto& follow = rig.addComponent<ChaseCameraAutoFollow>();
    chase.setTarget(&vc.gameObject());
    // No frame has run yet: setTarget itself must turn the rig to the car's heading.
    EXPECT_NEAR(rig.transform().eulerAngles().y, 90.0f, 1e-3);
    vc.setThrottleInput(1);
    vc.setSteerInput(-0.5f);
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60.0);
    // Only the turning may lag; the rig's position has to match the car's in the same frame.
    EXPECT_LT(glm::length(rig.transform().position() - vc.transform().position()), 1e-4f);
    // While the car turns the rig lags behind it; once it drives straight it catches up.
    EXPECT_GT(rig.transform().eulerAngles().y, vc.transform().eulerAngles().y);
    vc.setSteerInput(0);
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60.0);
    float carYaw = vc.transform().eulerAngles().y;
    EXPECT_LT(carYaw, 85.0f);
    EXPECT_NEAR(rig.transform().eulerAngles().y, carYaw, 2.0f);
    // Disabled, it leaves the view of a standing car where the player turned it.
    follow.setEnabled(false);
    // The chase camera also turns behind a moving car without the auto-follow, so the car has to
    // stand before the view is turned by hand.
    vc.setControlEnabled(false); // brakes to rest
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60.0);
    rig.transform().rotate({0, 1, 0}, 60.0f, Space::World);
    float held = rig.transform().eulerAngles().y;
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60.0);
    // A near-exact match is asked for because nothing should turn the rig now; even a slow drift
    // over the 60 frames would fail.
    EXPECT_FLOAT_EQ(rig.transform().eulerAngles().y, held);
    EXPECT_LT(glm::length(rig.transform().position() - vc.transform().position()), 1e-4f);
}

// ---- determinism ------------------------------------------------------------------------

/// A 2,000-step drive of the car with a trailer among loose boxes; the bits of every pose
/// and velocity at the end.
std::string driveAndDigest() {
    // A fresh engine per call keeps one drive's bodies and contacts out of the next.
    Engine e;
    registerEngineTypes(TypeRegistry::global());
    installPhysics(e, {});
    test::TrailerYardLayout layout;
    layout.boxes = 20; // four rows of five, one behind the other
    layout.columns = 5;
    layout.firstBox = {-3.0f, 0.5f, 15.0f};
    layout.columnStep = {1.5f, 0, 0};
    layout.rowStep = {0, 0, 1.5f};
    layout.boxMass = 20;
    layout.trailerYawLimit = 70;
    VehicleController* vc = &test::buildTrailerYard(e, layout);
    for (int step = 0; step < 2000; ++step) {
        // In seconds: full throttle for 12, none for 6 with the brake on for the first 2, then 0.6
        // for the remaining 22. This covers speeding up, braking, rolling and steady driving.
        vc->setThrottleInput(step < 600 ? 1.0f : step < 900 ? 0.0f : 0.6f);
        vc->setBrakeInput(step >= 600 && step < 700 ? 1.0f : 0.0f);
        // One sweep from side to side takes about 628 steps, so the car weaves roughly three times
        // and the trailer swings both ways.
        vc->setSteerInput(std::sin(static_cast<float>(step) * 0.01f));
        e.frame(0.02);
    }
    std::ostringstream out;
    // The digest follows the order of the scene's objects, so a change in that order shows as a
    // difference too.
    for (GameObject* g : e.scene().allObjects()) {
        auto* rb = g->getComponent<Rigidbody>();
        if (!rb) continue;
        glm::vec3 v[3] = {rb->position(), rb->velocity(), rb->angularVelocity()};
        glm::quat q = rb->rotation();
        std::uint32_t bits;
        for (auto& x : v)
            for (int k = 0; k < 3; ++k) {
                // Copying the raw bits keeps differences that printed decimals would round away:
                // 1.0 becomes 3f800000, and its nearest neighbour differs in the last digit.
                std::memcpy(&bits, &x[k], 4);
                out << std::hex << bits << ' ';
            }
        for (int k = 0; k < 4; ++k) {
            std::memcpy(&bits, &q[k], 4);
            out << std::hex << bits << ' ';
        }
        out << '\n';
    }
    return out.str();
}

TEST(VehicleDeterminism, SameDriveTwiceInOneProcessIsBitIdentical) {
    std::string a = driveAndDigest();
    std::string b = driveAndDigest();
    // Two empty digests would be equal, so this makes sure that there was something to compare.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// Run by the test below in a child process; writes its digest where the variable says.
TEST(VehicleDeterminism, WriteDigestForParent) {
    const char* out = std::getenv("PARKADE_DETERMINISM_OUT");
    // In a normal run the variable is unset and the test skips itself, so the drive is not
    // repeated for nothing.
    if (!out) GTEST_SKIP() << "only run as the child of SameDriveInTwoProcessesIsBitIdentical";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the child exits.
    std::ofstream(out) << driveAndDigest();
}

TEST(VehicleDeterminism, SameDriveInTwoProcessesIsBitIdentical) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    std::string file = ::testing::TempDir() + "parkade_determinism_" + std::to_string(::getpid()) + ".txt";
    // On Linux this link leads to the running test program, so the child runs the very same
    // binary.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string cmd = "PARKADE_DETERMINISM_OUT='" + file + "' '" + self +
                      "' --gtest_filter=VehicleDeterminism.WriteDigestForParent > /dev/null 2>&1";
    // Waits for the child to end; a failed drive gives a non-zero status and stops the test before
    // the file is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(file);
    std::stringstream child;
    child << in.rdbuf();
    std::remove(file.c_str());
    // The parent makes its own drive here. The child had its own address space, so results that
    // depend on memory addresses can show up as a difference. If the child wrote nothing, its
    // empty text fails the comparison as well.
    EXPECT_EQ(child.str(), driveAndDigest());
}

} // namespace
