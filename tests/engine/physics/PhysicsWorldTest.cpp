/*
 * Runs small scenes through an engine with physics installed and checks trigger callbacks, rays,
 * rigid bodies, joints, layers, scene loading and the world's own bookkeeping. A test builds
 * objects through the fixture's helpers, advances time in frames of 0.02 s, and then reads back
 * transforms, body velocities or the shared list of trigger events. Changes made to components
 * between frames are generally judged after the next step, while rays and the consistency check
 * are also tried before one. Expected positions and speeds follow from step count times 0.02 s, so
 * the numbers in a test belong together and must be changed together.
 */
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/io/Content.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ConstantForce.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng;

/// Writes every trigger callback of its object as "enter NAME" / "exit NAME".
struct TriggerLog final : Component {
    // Borrowed, not owned. The callbacks use it without a null check, so it has to be set before
    // the first step, which logOn does.
    std::vector<std::string>* out = nullptr;
    // The receiving object's name comes first, so one crossing logged on both sides gives two
    // different lines and shows who heard what.
    void onTriggerEnter(Collider& c) override {
        out->push_back(gameObject().name() + " enter " + c.gameObject().name());
    }
    void onTriggerExit(Collider& c) override { out->push_back(gameObject().name() + " exit " + c.gameObject().name()); }
};

// GoogleTest builds a new fixture for each test, so layer names and collision settings changed in
// one test do not reach the next. Tests that loop over cases share one engine and have to reset
// the scene themselves.
class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineTypes(TypeRegistry::global());
        // Physics is installed before any scene object exists, and the layer gets its name before
        // a test asks for a mask by that name.
        installPhysics(e, {});
        e.content().setLayerName(8, "ParkingZone");
        e.resetScene();
    }

    void steps(int n) {
        // One frame of 0.02 s matches one physics step of 1/50 s, so n steps simulate n / 50
        // seconds: steps(50) is one second.
        for (int i = 0; i < n; ++i) e.frame(0.02);
    }

    // Adds no Rigidbody, so the collider stands still in the world unless a caller parents it to a
    // body. The size is the full edge length: a depth of 1 centred at z = 10 has its near face at
    // z = 9.5.
    GameObject& staticBox(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        GameObject& g = e.createObject(name);
        g.transform().setPosition(pos);
        auto& b = g.addComponent<BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return g;
    }

    // The radius of 0.5 enters many expected values: a ball resting on a floor whose top is at y =
    // 0 has its centre at y = 0.5, and two balls touch when their centres are 1 m apart.
    GameObject& ball(const std::string& name, glm::vec3 pos, float mass = 1.0f, bool gravity = true) {
        GameObject& g = e.createObject(name);
        g.transform().setPosition(pos);
        g.addComponent<SphereCollider>().setRadius(0.5f);
        auto& rb = g.addComponent<Rigidbody>();
        rb.setMass(mass);
        rb.setUseGravity(gravity);
        return g;
    }

    // Loggers on different objects write to the same vector, so the order of its entries also
    // shows the order of calls between objects.
    TriggerLog& logOn(GameObject& g) {
        auto& l = g.addComponent<TriggerLog>();
        l.out = &events;
        return l;
    }

    Engine e;
    std::vector<std::string> events;
};

// The ball overlaps the gate while its centre is between x = -1 and x = 1, half the gate plus its
// radius on either side. That takes 0.4 s, about 20 steps, and must still give one enter per side.
// It ends at x = -3 + 7 = 4, well clear of the gate.
TEST_F(PhysicsWorldTest, TriggerReportsOneEnterAndOneExitPerCrossingToBothSides) {
    GameObject& gate = staticBox("Gate", {0, 0, 0}, {1, 4, 1}, true);
    GameObject& car = ball("Car", {-3, 0, 0}, 1.0f, false);
    logOn(gate);
    logOn(car);
    car.getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    steps(70); // 7 m through a 1 m gate
    EXPECT_EQ(events, (std::vector<std::string>{"Gate enter Car", "Car enter Gate", "Gate exit Car", "Car exit Gate"}));
    // The record of the pair has to go once the exit is delivered, or a later visit could be taken
    // for the same one.
    EXPECT_EQ(e.module<PhysicsWorld>()->stats().triggerPairs, 0u);
}

// Both boxes fill the same space, so the ball enters them in the same step and only the creation
// order can decide which is told first. The ball carries no logger, so its own callbacks do not
// show up in the list.
TEST_F(PhysicsWorldTest, SimultaneousEntriesArriveInCreationOrder) {
    GameObject& a = staticBox("A", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& b = staticBox("B", {0, 0, 0}, {2, 2, 2}, true);
    logOn(a);
    logOn(b);
    ball("Car", {0, 0, 0}, 1.0f, false);
    steps(3);
    EXPECT_EQ(events, (std::vector<std::string>{"A enter Car", "B enter Car"}));
}

// An overlap can end without any movement. Who hears the exit depends on what was taken away: a
// disabled collider leaves its object active, so both sides are told, while a deactivated or
// destroyed object hears nothing and only the other side is.
TEST_F(PhysicsWorldTest, LeavingTheWorldWhileInsideSendsTheExit) {
    enum class How { DisableTrigger, DeactivateTrigger, DestroyTrigger, DisableCarCollider, DeactivateCar };
    for (How how : {How::DisableTrigger, How::DeactivateTrigger, How::DestroyTrigger, How::DisableCarCollider,
                    How::DeactivateCar}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The scene is reset before the list is cleared, so anything logged during the teardown of
        // the previous case is dropped as well.
        e.resetScene();
        events.clear();
        GameObject& spot = staticBox("Spot", {0, 0, 0}, {3, 3, 3}, true);
        GameObject& car = ball("Car", {0, 0, 0}, 1.0f, false);
        logOn(spot);
        logOn(car);
        steps(3);
        // The two enters must be there before going on, because the code below skips them with
        // begin() + 2, which is invalid on a shorter list.
        ASSERT_EQ(events.size(), 2u);
        switch (how) {
        case How::DisableTrigger: spot.getComponent<BoxCollider>()->setEnabled(false); break;
        case How::DeactivateTrigger: spot.setActive(false); break;
        case How::DestroyTrigger: e.destroy(spot); break;
        case How::DisableCarCollider: car.getComponent<SphereCollider>()->setEnabled(false); break;
        case How::DeactivateCar: car.setActive(false); break;
        }
        steps(3);
        // The side still in the world hears the exit exactly once.
        std::vector<std::string> after(events.begin() + 2, events.end());
        if (how == How::DeactivateCar) EXPECT_EQ(after, (std::vector<std::string>{"Spot exit Car"}));
        else if (how == How::DisableCarCollider)
            EXPECT_EQ(after, (std::vector<std::string>{"Spot exit Car", "Car exit Spot"}));
        else if (how == How::DisableTrigger)
            EXPECT_EQ(after, (std::vector<std::string>{"Spot exit Car", "Car exit Spot"}));
        else EXPECT_EQ(after, (std::vector<std::string>{"Car exit Spot"}));
        EXPECT_EQ(e.module<PhysicsWorld>()->stats().triggerPairs, 0u);
    }
}

// The handler switches off its collider and then its whole object while the callbacks for that
// very contact are still being delivered. The ball must still get its enter and, as the gate has
// left the world, its exit.
TEST_F(PhysicsWorldTest, HandlerThatDisablesItsTriggerDuringDispatchIsSafe) {
    // A gate that closes itself when passed, as route gates do.
    struct Closer final : Component {
        // Counts the calls, so a second enter for the same crossing would show as 2.
        int passes = 0;
        void onTriggerEnter(Collider&) override {
            ++passes;
            gameObject().getComponent<BoxCollider>()->setEnabled(false);
            gameObject().setActive(false);
        }
    };
    GameObject& gate = staticBox("Gate", {0, 0, 0}, {1, 4, 1}, true);
    auto& closer = gate.addComponent<Closer>();
    GameObject& car = ball("Car", {-2, 0, 0}, 1.0f, false);
    logOn(car);
    car.getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    // The ball covers 3 m, from x = -2 to x = 1, and touches the gate at x = -1 after about 10
    // steps. The rest leaves time for a repeated callback to appear.
    steps(30);
    EXPECT_EQ(closer.passes, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Car enter Gate", "Car exit Gate"}));
}

// No step runs between adding the boxes and casting the rays, so the query itself has to see
// colliders that were only just added.
TEST_F(PhysicsWorldTest, RaycastTable) {
    GameObject& marker = staticBox("FrontZone", {0, 0, 10}, {2, 2, 1});
    marker.setLayer(8);
    staticBox("Sensor", {0, 0, 5}, {2, 2, 1}, true); // a trigger on the default layer
    // Looks the layer up by the name given to layer 8 in SetUp, the same layer the marker was put
    // on.
    const std::uint32_t zone = Physics::layerMask({"ParkingZone"});
    struct Case {
        const char* what;
        glm::vec3 dir;
        float length;
        std::uint32_t mask;
        const char* hit; // nullptr: no hit
        float distance;
    };
    // The near faces lie at 5 - 0.5 = 4.5 and 10 - 0.5 = 9.5, and the lengths 9.4 and 9.6 bracket
    // the second one. With a direction of length 7 the distance must still be 9.5 in world units,
    // not 9.5 / 7 in multiples of the direction.
    const Case cases[] = {
        {"every layer meets the trigger first", {0, 0, 1}, 15, Physics::kAllLayers, "Sensor", 4.5f},
        {"the mask skips the trigger", {0, 0, 1}, 15, zone, "FrontZone", 9.5f},
        {"a mask without the layer misses", {0, 0, 1}, 15, 1u << 3, nullptr, 0},
        {"just short misses", {0, 0, 1}, 9.4f, zone, nullptr, 0},
        {"just long enough hits", {0, 0, 1}, 9.6f, zone, "FrontZone", 9.5f},
        {"the direction need not be unit length", {0, 0, 7}, 15, zone, "FrontZone", 9.5f},
        {"the other way misses", {0, 0, -1}, 15, Physics::kAllLayers, nullptr, 0},
        {"a zero direction misses", {0, 0, 0}, 15, Physics::kAllLayers, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool found = Physics::raycast({0, 0, 0}, c.dir, c.length, c.mask, hit);
        ASSERT_EQ(found, c.hit != nullptr);
        // The fields of the hit are read only after a successful cast; a miss has nothing to
        // compare.
        if (!found) continue;
        EXPECT_EQ(hit.gameObject->name(), c.hit);
        EXPECT_EQ(hit.collider, hit.gameObject->getComponent<BoxCollider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        // The ray starts at the origin and runs along +z, so the z of the hit point equals the
        // distance, and the face it meets looks back along -z.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);
    }
}

// A hit on a compound body must name the object that owns the collider, not the object that owns
// the body.
TEST_F(PhysicsWorldTest, RaycastFindsTheChildColliderOfABody) {
    GameObject& car = ball("Car", {0, 0, 0}, 1.0f, false);
    GameObject& bumper = e.createObject("Bumper");
    bumper.transform().setParent(&car.transform(), false);
    // The child has no Rigidbody, so its box belongs to the car's body. It spans z = 2.5 to 3.5,
    // which puts the first hit at 10 - 3.5 = 6.5; from the other side the car's own sphere comes
    // first.
    bumper.transform().setLocalPosition({0, 0, 3});
    bumper.addComponent<BoxCollider>();
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 10}, {0, 0, -1}, 15, hit));
    EXPECT_EQ(hit.gameObject, &bumper);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3);
    ASSERT_TRUE(Physics::raycast({0, 0, -10}, {0, 0, 1}, 15, hit));
    EXPECT_EQ(hit.gameObject, &car);
}

TEST_F(PhysicsWorldTest, GravitySwitchesOffAndOn) {
    GameObject& g = ball("Ball", {0, 10, 0}, 1.0f, false);
    auto& rb = *g.getComponent<Rigidbody>();
    steps(50);
    EXPECT_FLOAT_EQ(g.transform().position().y, 10.0f);
    // The switch has to take effect on a body that has already stood still for a second.
    rb.setUseGravity(true);
    steps(50); // one second of free fall: about 4.9 m
    // The tolerance leaves room for stepwise integration. If velocity is updated before position,
    // 50 steps fall 9.81 * 0.0004 * 1275, about 5.0 m instead of 4.9.
    EXPECT_NEAR(g.transform().position().y, 10.0f - 4.9f, 0.15f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
    rb.setUseGravity(false);
    // Switching gravity off does not take away the speed already gained, so it is zeroed before
    // checking that the ball hangs still.
    rb.setVelocity({0, 0, 0});
    float y = g.transform().position().y;
    steps(25);
    EXPECT_FLOAT_EQ(g.transform().position().y, y);
}

TEST_F(PhysicsWorldTest, KinematicBodyHoldsFollowsItsTransformAndFallsWhenReleased) {
    GameObject& g = ball("Lift", {0, 5, 0});
    auto& rb = *g.getComponent<Rigidbody>();
    rb.setIsKinematic(true);
    steps(25);
    EXPECT_FLOAT_EQ(g.transform().position().y, 5.0f);
    // A kinematic body takes its pose from the transform. After one step the downward ray must
    // find it at x = 3, and its top at y = 5.5 is well within the 10 m reach.
    g.transform().setPosition({3, 5, 0});
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 10, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.gameObject, &g);
    rb.setIsKinematic(false);
    // Half a second of free fall is about 1.2 m, from y = 5 to roughly 3.8. The check on x shows
    // that the earlier 3 m jump did not turn into sideways speed on release.
    steps(25);
    EXPECT_LT(g.transform().position().y, 4.0f);
    EXPECT_NEAR(g.transform().position().x, 3.0f, 1e-4);
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesDynamicOnes) {
    GameObject& pusher = ball("Pusher", {0, 0, 0});
    pusher.getComponent<Rigidbody>()->setIsKinematic(true);
    GameObject& box = ball("Box", {1.2f, 0, 0}, 1.0f, false);
    for (int i = 0; i < 25; ++i) {
        // Moves 0.08 m per step, or 4 m/s, and ends at x = 2. The balls start 0.2 m short of
        // touching, so contact comes after a few steps and the other one is driven ahead.
        pusher.transform().setPosition({0.08f * static_cast<float>(i + 1), 0, 0});
        steps(1);
    }
    EXPECT_GT(box.transform().position().x, 2.2f);
}

TEST_F(PhysicsWorldTest, MassChangeScalesTheResponseToAForce) {
    GameObject& g = ball("Crate", {0, 0, 0}, 1.0f, false);
    auto& rb = *g.getComponent<Rigidbody>();
    auto& push = g.addComponent<ConstantForce>();
    push.force = {10, 0, 0};
    steps(50); // 10 N on 1 kg for 1 s
    EXPECT_NEAR(rb.velocity().x, 10.0f, 0.05f);
    // The speed reached so far must survive the change of mass; only the acceleration drops, from
    // 10 / 1 to 10 / 10 m/s². Hence 11 m/s a second later, and no further gain once the force is
    // disabled.
    rb.setMass(10.0f);
    steps(50); // now only 1 m/s² more
    EXPECT_NEAR(rb.velocity().x, 11.0f, 0.05f);
    push.setEnabled(false);
    steps(50);
    EXPECT_NEAR(rb.velocity().x, 11.0f, 0.05f);
}

// The anchor is in the trailer's space: z = -3 + 1.5 = -1.5, halfway between the two bodies.
// Gravity is off and the spheres do not touch, so only the joint and the given spin act on them.
TEST_F(PhysicsWorldTest, TrailerJointLockedHoldsTheAngleLimitedLetsItSwingToTheLimit) {
    for (JointMotion m : {JointMotion::Locked, JointMotion::Limited}) {
        SCOPED_TRACE(static_cast<int>(m));
        e.resetScene();
        GameObject& car = ball("Car", {0, 0, 0}, 1000.0f, false);
        GameObject& trailer = ball("Trailer", {0, 0, -3}, 300.0f, false);
        auto& joint = trailer.addComponent<ConfigurableJoint>();
        joint.setConnectedBody(car.getComponent<Rigidbody>());
        joint.setAnchor({0, 0, 1.5f});
        joint.setAngularXMotion(m);
        joint.setAngularYMotion(m);
        joint.setAngularXLimits(-10, 10);
        joint.setAngularYLimit(30);
        // Lets a step build the bodies and the joint before the spin is given.
        steps(1);
        // 3 rad/s is about 172 degrees per second, so a free hinge reaches its limit of 30 degrees
        // in under 0.2 s of the one second simulated. The bounds below allow some swing back and a
        // slight overshoot.
        trailer.getComponent<Rigidbody>()->setAngularVelocity({0, 3, 0});
        steps(50);
        float yaw = joint.currentAngles().y;
        if (m == JointMotion::Locked) EXPECT_NEAR(yaw, 0.0f, 1.0f);
        else {
            EXPECT_GT(std::abs(yaw), 15.0f);
            EXPECT_LT(std::abs(yaw), 32.0f);
        }
        // The hitch stays together either way.
        glm::vec3 hitchCar = car.transform().transformPoint({0, 0, -1.5f});
        // The same hitch point seen from the trailer; the distance between the two shows how far
        // the joint has been pulled apart.
        glm::vec3 hitchTrailer = trailer.transform().transformPoint({0, 0, 1.5f});
        EXPECT_LT(glm::length(hitchCar - hitchTrailer), 0.05f);
    }
}

TEST_F(PhysicsWorldTest, LayerMatrixKeepsIgnoredLayersApart) {
    e.content().setLayerName(9, "Ghost");
    // Objects start on layer 0, so this one entry lets layer 9 pass through the floor while layer
    // 0 keeps colliding with it.
    e.content().setCollides(9, 0, false);
    staticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& ghost = ball("Ghost", {0, 2, 0});
    ghost.setLayer(9);
    GameObject& solid = ball("Solid", {3, 2, 0});
    // In two seconds an unhindered ball falls about 19.6 m, far below the limit of -5, while the
    // other one comes to rest with its centre a radius above the floor.
    steps(100);
    EXPECT_LT(ghost.transform().position().y, -5.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
    // Moving a resting body onto the ignored layer lets it drop through.
    solid.setLayer(9);
    // The change has to drop an existing contact and set a resting body moving again; a second of
    // fall would take it from 0.5 to about -4.4.
    steps(50);
    EXPECT_LT(solid.transform().position().y, -1.0f);
}

TEST_F(PhysicsWorldTest, TeleportingABodyMovesItAndInterpolationStaysBetweenSteps) {
    GameObject& g = ball("Ball", {0, 0, 0}, 1.0f, false);
    auto& rb = *g.getComponent<Rigidbody>();
    rb.setInterpolate(true);
    rb.setVelocity({6, 0, 0});
    steps(10);
    EXPECT_NEAR(rb.position().x, 1.2f, 1e-4);
    // Frames of 1/60 s against steps of 1/50 s: the drawn pose lies behind the body.
    for (int i = 0; i < 7; ++i) {
        e.frame(1.0 / 60.0);
        float drawn = g.transform().position().x;
        EXPECT_LE(drawn, rb.position().x + 1e-5f);
        // The drawn pose may trail the body by one step's travel at most, 6 m/s * 0.02 s = 0.12 m.
        // The 1e-5 only absorbs rounding.
        EXPECT_GE(drawn, rb.position().x - 6.0f * 0.02f - 1e-5f);
    }
    g.transform().setPosition({-20, 0, 0});
    steps(1);
    // The extra 0.12 m is one step at 6 m/s: the teleport changes the position and keeps the
    // velocity.
    EXPECT_NEAR(rb.position().x, -20.0f + 0.12f, 1e-3);
    // A move made after a frame's steps (by a delayed call, say) survives that frame's
    // drawing: the next step still teleports the body.
    for (int i = 0; i < 3; ++i) {
        g.transform().setPosition({40, 0, 0});
        // With leftover time carried from frame to frame, the seven frames of 1/60 s leave about
        // 16.7 ms, and each pass adds 1 ms. The third short frame thus reaches 19.7 ms; a fourth
        // pass would cross 20 ms and run a step here.
        e.frame(0.001); // a frame too short for a step: it only draws
        EXPECT_FLOAT_EQ(g.transform().position().x, 40.0f);
        steps(1);
        EXPECT_GT(rb.position().x, 39.0f) << "frame " << i;
    }
}

TEST_F(PhysicsWorldTest, SceneJsonBuildsBodiesCollidersAndJoints) {
    // The spot has no position, so it sits at the origin. Its box reaches z = -6 to 6 and also
    // overlaps the floor, but two colliders without a body count no pair; that leaves box and car,
    // box and trailer, capsule and car. The joint names its other body by object name.
    const char* scene = R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Car", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "mass": 1000}, {"type": "BoxCollider", "size": [2, 1, 4]}]},
      {"name": "Trailer", "position": [0, 1, -4], "components": [
        {"type": "Rigidbody", "mass": 200}, {"type": "BoxCollider", "size": [2, 1, 3]},
        {"type": "ConfigurableJoint", "connectedBody": "Car", "anchor": [0, 0, 2],
         "angularXMotion": "Limited", "angularYMotion": "Limited", "angularYLimit": 40}]},
      {"name": "Spot", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 12]},
        {"type": "ConstantForce"}, {"type": "CapsuleCollider", "isTrigger": true}]}
    ]})";
    ASSERT_TRUE(e.loadSceneFromJson(scene));
    // Two seconds let the car drop the half metre to the floor, where its 1 m high box rests with
    // the centre at 0.5.
    steps(100);
    GameObject* car = e.find("Car");
    ASSERT_TRUE(car);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.05f);
    auto* joint = e.find("Trailer")->getComponent<ConfigurableJoint>();
    EXPECT_EQ(joint->angularXMotion(), JointMotion::Limited);
    EXPECT_FLOAT_EQ(joint->angularYLimit(), 40.0f);
    // The box spot holds car and trailer, the capsule only the car.
    EXPECT_EQ(e.module<PhysicsWorld>()->stats().triggerPairs, 3u);
}

// Takes one scene through adding, driving, changing, removing and resetting, and asks the world
// after each stage whether its records still agree with Bullet. Stages build on each other, so
// their order matters.
TEST_F(PhysicsWorldTest, RecordsStayInStepWithBulletOverASceneLife) {
    // Runs a callback when entered: checks from inside a dispatch, with a removal pending.
    struct OnEnter final : Component {
        std::function<void()> fn;
        void onTriggerEnter(Collider&) override { fn(); }
    };
    PhysicsWorld& world = *e.module<PhysicsWorld>();
    // An empty text means that no mismatch was found; otherwise the text describes it and the
    // label tells the stage.
    auto inStep = [&](const char* when) { EXPECT_EQ(world.validate(), "") << when; };

    staticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& car = ball("Car", {0, 0.6f, -4}, 800.0f, false);
    GameObject& cargo = e.createObject("Cargo");
    cargo.transform().setParent(&car.transform(), false);
    // Cargo, sensor and wheel hang below the car without bodies of their own, so a solid box, a
    // trigger and a wheel all depend on one body.
    cargo.transform().setLocalPosition({0, 0.6f, 0});
    auto& cargoBox = cargo.addComponent<BoxCollider>();
    GameObject& sensor = staticBox("Sensor", {0, 0, 0}, {1, 1, 1}, true);
    sensor.transform().setParent(&car.transform(), false);
    GameObject& wheel = e.createObject("Wheel");
    wheel.transform().setParent(&car.transform(), false);
    wheel.transform().setLocalPosition({0, 0, 1});
    wheel.addComponent<WheelCollider>();
    GameObject& trailer = ball("Trailer", {0, 0.6f, -7}, 200.0f, false);
    auto& joint = trailer.addComponent<ConfigurableJoint>();
    joint.setConnectedBody(car.getComponent<Rigidbody>());
    joint.setAnchor({0, 0, 1.5f});
    GameObject& gate = staticBox("Gate", {0, 0.5f, 0}, {6, 3, 1}, true);
    auto& closer = gate.addComponent<OnEnter>();
    // The check runs while the enter callback is still on the stack, just after the gate's
    // collider has been switched off.
    closer.fn = [&] {
        gate.getComponent<BoxCollider>()->setEnabled(false);
        inStep("in a handler that took its trigger out");
    };
    GameObject& spot = staticBox("Spot", {0, 0.5f, 6}, {6, 3, 4}, true);
    inStep("added, not built yet");
    steps(2);
    inStep("built");

    car.getComponent<Rigidbody>()->setVelocity({0, 0, 5});
    // Sharing its momentum with the resting trailer would slow the car from 5 to about 4 m/s,
    // which makes 125 steps for the 10 m. The cap of 200 ends the loop if the car gets stuck.
    for (int i = 0; i < 200 && car.transform().position().z < 6.0f; ++i) steps(1); // through the gate, into the spot
    ASSERT_GT(car.transform().position().z, 5.0f);
    EXPECT_GT(world.stats().triggerPairs, 0u);
    inStep("driven into the spot");

    car.setLayer(8);
    spot.setLayer(8);
    inStep("layers changed, not stepped");
    steps(1);
    inStep("layers changed");

    cargoBox.setSize({1, 1, 2});
    // Turns one end of a live joint kinematic in the same step that resizes a child box of the
    // other end.
    trailer.getComponent<Rigidbody>()->setIsKinematic(true);
    steps(1);
    inStep("shape and kinematic changes");
    cargoBox.setIsTrigger(true);
    steps(2);
    inStep("a solid collider of a body turned into a trigger");

    // Without its body the car's colliders stay in the world as static ones, and enabling the body
    // has to gather them again.
    car.getComponent<Rigidbody>()->setEnabled(false);
    inStep("body removed, not stepped");
    steps(1);
    inStep("body removed: its colliders static");
    car.getComponent<Rigidbody>()->setEnabled(true);
    steps(1);
    inStep("body back");

    // The car is still inside the spot here, so an open trigger pair loses its trigger, while the
    // wheel and the joint go from a body that stays.
    e.destroy(spot);
    wheel.getComponent<WheelCollider>()->setEnabled(false);
    joint.setEnabled(false);
    steps(2);
    inStep("trigger destroyed while entered, wheel and joint gone");

    // The world itself outlives the scene, so it can still be asked afterwards and must hold no
    // bodies.
    e.resetScene();
    inStep("scene reset");
    EXPECT_EQ(world.stats().bodies, 0u);
}

} // namespace
