// Hazards and trigger props driven through real trigger contacts: a kinematic body is moved
// into a prop's trigger box and the prop's reaction is read back.

#include "../level/LevelFixture.hpp"

#include "engine/physics/ConstantForce.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Animator.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/props/AiDestroyer.hpp"
#include "game/props/BarrelController.hpp"
#include "game/props/BezierController.hpp"
#include "game/props/BezierPath.hpp"
#include "game/props/BreakTrigger.hpp"
#include "game/props/ChopperGoUp.hpp"
#include "game/props/ColidBridge.hpp"
#include "game/props/CraneOperator.hpp"
#include "game/props/DoorOpen.hpp"
#include "game/props/PlaneController.hpp"

#include <functional>
#include <string>

namespace {

using leveltest::LevelFixture;

// Contacts are made by moving bodies in one jump: enter() puts a body at the origin, where the
// prop volumes stand, and leave() takes it back to z = -30. Both also run 0.1 s so that physics
// can report the contact, and tests that count seconds have to include that time.
class TriggerPropsTest : public LevelFixture {
protected:
    /// A trigger volume at the origin carrying the prop.
    eng::GameObject& propVolume(const std::string& name) { return box(name, {0, 0, 0}, {4, 4, 4}, true); }

    /// A kinematic body with the given tag and name, waiting far from the props.
    eng::GameObject& visitor(const std::string& name, const std::string& tag) {
        eng::GameObject& g = box(name, {0, 0, -30}, {1.8f, 1.0f, 4.0f}, false);
        g.setTag(tag);
        // Kinematic, so neither gravity nor a collision moves it and it stays where the test puts
        // it.
        g.addComponent<eng::Rigidbody>().setIsKinematic(true);
        return g;
    }

    void enter(eng::GameObject& who) {
        who.transform().setPosition({0, 0, 0});
        run(0.1f);
    }
    void leave(eng::GameObject& who) {
        who.transform().setPosition({0, 0, -30});
        run(0.1f);
    }

    /// A GameManager in play, so a pre-fail request is acted on (and logged).
    void levelInPlay() {
        e.createObject("GameManager").addComponent<game::GameManager>();
        // The manager gets its first frame before the state is forced to Gameplay, so that nothing
        // it does on starting can overwrite the value.
        run(0.02f);
        game::StaticVariables::enum_GameState = game::e_GameState::Gameplay;
    }
};

// Each row is built twice from scratch, with a visitor tagged Player and with an untagged one. The
// same reacted() check has to be true for the first and false for the second.
TEST_F(TriggerPropsTest, EachPropReactsToThePlayerAndIgnoresOtherColliders) {
    struct Case {
        const char* name;
        // Adds the prop to the volume, plus whatever it acts on, before any frame has run with
        // them.
        std::function<void(eng::GameObject& volume)> build;
        float wait; // after entering
        // Mostly looks objects up by name, because the references made inside build are out of
        // scope by then.
        std::function<bool()> reacted;
    };
    // Shared by reference between the two lambdas of the traffic row: build sets it and reacted
    // searches from there.
    std::size_t logFrom = 0;
    const Case cases[] = {
        {"traffic asks for the pre-fail a second later",
         [&, this](eng::GameObject& v) {
             levelInPlay();
             v.addComponent<game::AiDestroyer>();
             // Taken after levelInPlay(), so lines logged while the manager starts are not
             // counted.
             logFrom = eng::Log::lineCount();
         },
         1.1f, [&] { return eng::Log::contains("pre game fail", logFrom); }},
        {"barrels fall",
         [this](eng::GameObject& v) {
             eng::GameObject& barrel = box("Barrel", {10, 5, 0}, {1, 1, 1}, false);
             auto& rb = barrel.addComponent<eng::Rigidbody>();
             // Held still in the air and outside the volume, so any fall must come from the prop
             // releasing it.
             rb.setIsKinematic(true);
             rb.setUseGravity(false);
             // The empty entry checks that a gap in the list does not stop the prop.
             v.addComponent<game::BarrelController>().allBarrels = {&barrel, nullptr};
         },
         0.5f,
         [this] {
             auto* rb = e.find("Barrel")->getComponent<eng::Rigidbody>();
             // Half a second of free fall is about 1.2 m at ordinary gravity, well past the 0.5 m
             // asked for.
             return !rb->isKinematic() && rb->useGravity() && e.find("Barrel")->transform().position().y < 4.5f;
         }},
        {"doors play their animators",
         [this](eng::GameObject& v) {
             eng::GameObject& door = e.createObject("Door");
             auto& anim = door.addComponent<eng::Animator>();
             anim.keys = {{0.0f, {}, {0, 0, 0}, {1, 1, 1}}, {0.2f, {}, {0, 90, 0}, {1, 1, 1}}};
             // Disabled, or the door would turn with no visitor at all. Once enabled, the 0.2 s of
             // keys fit into the 0.3 s wait.
             anim.setEnabled(false);
             v.addComponent<game::DoorOpen>().door1 = &door; // door2 left empty
         },
         0.3f, [this] { return std::abs(e.find("Door")->transform().localEulerAngles().y - 90.0f) < 0.01f; }},
        {"helicopter lifts to moveY",
         [this](eng::GameObject& v) {
             eng::GameObject& heli = e.createObject("Heli");
             heli.transform().setPosition({20, 1, 3});
             auto& c = v.addComponent<game::ChopperGoUp>();
             c.plane = &heli;
             // Shorter than the 0.6 s wait, so the lift is over when it is checked. moveY keeps
             // its default, the 20 expected below; x and z are compared exactly because only the
             // height may change.
             c.moveTime = 0.5f;
         },
         0.6f,
         [this] {
             glm::vec3 p = e.find("Heli")->transform().position();
             return std::abs(p.y - 20.0f) < 1e-3f && p.x == 20.0f && p.z == 3.0f;
         }},
        {"plane starts along its path",
         [this](eng::GameObject& v) {
             // The controller finds its follower by the child name "AiCar", so the child is made
             // before the controller is added.
             eng::GameObject& ai = e.scene().createObject("AiCar", &v.transform());
             ai.addComponent<game::BezierController>();
             v.addComponent<game::PlaneController>();
         },
         0.0f,
         [this] {
             auto* ai = e.find("Volume/AiCar");
             return ai && ai->getComponent<game::BezierController>()->started;
         }},
        {"bridge section sinks",
         [](eng::GameObject& v) {
             auto& rb = v.addComponent<eng::Rigidbody>();
             rb.setUseGravity(false);
             v.addComponent<eng::ConstantForce>();
             // A limit far out of reach: on arriving at max_down the section switches gravity off
             // again, which would spoil the check.
             v.addComponent<game::ColidBridge>().max_down = -100.0f;
         },
         0.0f,
         [this] {
             auto& v = *e.find("Volume");
             return v.getComponent<eng::Rigidbody>()->useGravity() && !v.getComponent<eng::ConstantForce>()->enabled();
         }},
    };
    for (const Case& c : cases) {
        for (const char* tag : {"Player", "Untagged"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + tag);
            // These globals outlive the scene, so the Gameplay state set by the traffic row has to
            // be cleared separately.
            game::StaticVariables::reset();
            e.resetScene();
            eng::GameObject& v = propVolume("Volume");
            c.build(v);
            eng::GameObject& car = visitor("Car", tag);
            // Gives the props their first frames while the visitor is still far away.
            run(0.1f);
            enter(car);
            run(c.wait);
            EXPECT_EQ(c.reacted(), std::string(tag) == "Player");
        }
    }
}

TEST_F(TriggerPropsTest, EveryTrafficContactAsksOnItsOwnOneSecondLater) {
    levelInPlay();
    eng::GameObject& traffic = propVolume("Traffic");
    traffic.addComponent<game::AiDestroyer>();
    // Leave the pop-up unseen: each request is a "pre game fail" line of its own.
    eng::GameObject& car = visitor("Car", "Player");
    run(0.1f);
    const std::size_t from = eng::Log::lineCount();
    auto requests = [&] {
        // contains() writes the index of the hit to found, and the next search begins one past it.
        // With hits at 40 and 55 the searches start at from, 41 and 56, and n ends at 2.
        std::size_t n = 0, at = from, found = 0;
        while (eng::Log::contains("pre game fail", at, &found)) ++n, at = found + 1;
        return n;
    };
    enter(car); // contact 1 at about 0.1 s
    leave(car);
    enter(car); // contact 2 at about 0.3 s
    // 1.05 s have passed since the first entry, so its request is out. The second entry came 0.2 s
    // later and its request is still waiting; the next 0.3 s covers it.
    run(0.75f);
    EXPECT_EQ(requests(), 1u);
    run(0.3f);
    EXPECT_EQ(requests(), 2u);
    // Outside play the lifecycle ignores the request.
    game::StaticVariables::enum_GameState = game::e_GameState::LevelFail;
    leave(car);
    enter(car);
    // Longer than the one-second delay, so a request that was acted on would have shown up as a
    // third line.
    run(1.2f);
    EXPECT_EQ(requests(), 2u);
}

TEST_F(TriggerPropsTest, PlaneWithoutAiCarChildIgnoresTheCar) {
    eng::GameObject& v = propVolume("Plane");
    // Has the right component but another name, which shows that the lookup goes by name.
    eng::GameObject& other = e.scene().createObject("NotTheCar", &v.transform());
    auto& follower = other.addComponent<game::BezierController>();
    auto& plane = v.addComponent<game::PlaneController>();
    eng::GameObject& car = visitor("Car", "Player");
    run(0.1f);
    EXPECT_FALSE(plane.plane);
    enter(car);
    EXPECT_FALSE(follower.started);
}

TEST_F(TriggerPropsTest, HeavyCarsMakeTheBridgeSectionWeigh2500) {
    struct Case {
        int car;
        // 7 and 25 are raised to 2500, while 1 and 8 keep the 800 set on the body; 8 shows that a
        // neighbouring number is not enough.
        float mass;
    } cases[] = {{7, 2500.0f}, {1, 800.0f}, {25, 2500.0f}, {8, 800.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        e.resetScene();
        // Set before the first frame, in which the section chooses its mass. Each row overwrites
        // the value, so no reset is needed.
        game::StaticVariables::sv_iselectedCar = c.car;
        eng::GameObject& v = propVolume("Bridge");
        auto& rb = v.addComponent<eng::Rigidbody>();
        rb.setMass(800.0f);
        rb.setUseGravity(false);
        v.addComponent<eng::ConstantForce>();
        v.addComponent<game::ColidBridge>();
        const std::size_t from = eng::Log::lineCount();
        run(0.02f);
        EXPECT_FLOAT_EQ(rb.mass(), c.mass);
        // The log line must appear exactly when the mass was raised.
        EXPECT_EQ(eng::Log::contains("container mass::2500", from), c.mass == 2500.0f);
    }
}

TEST_F(TriggerPropsTest, BridgeSectionSinksFloatsBackAndIsResetTwoSecondsAfterAnyLeave) {
    // Tall enough that the car stays in it while the section sinks; water damps it.
    eng::GameObject& v = box("Bridge", {0, 2, 0}, {4, 10, 4}, true);
    auto& rb = v.addComponent<eng::Rigidbody>();
    rb.setUseGravity(false);
    rb.setDrag(3.0f);
    auto& lift = v.addComponent<eng::ConstantForce>();
    lift.force = {0, 30, 0};
    // Off at the start, so finding it enabled later proves that the leave switched it on.
    lift.setEnabled(false);
    auto& bridge = v.addComponent<game::ColidBridge>();
    // The section starts at y = 2, so it has one unit to sink.
    bridge.max_down = 1.0f;
    eng::GameObject& car = visitor("Car", "Player");
    eng::GameObject& crate = visitor("Crate", "Untagged");
    run(0.1f);
    // Holds the starting height, which is y here despite the z in its name.
    EXPECT_FLOAT_EQ(bridge.pz_iniziale, 2.0f);

    car.transform().setPosition({0, 2, 0});
    crate.transform().setPosition({0, 2, 0});
    run(1.5f);
    // Sunk to max_down, where gravity lets go.
    EXPECT_LE(v.transform().position().y, 1.0f);
    EXPECT_FALSE(rb.useGravity());

    // Not the car but a crate leaves: the section floats back all the same.
    crate.transform().setPosition({0, 0, -30});
    // The car is still inside. This 0.3 s and the next 1.8 s make 2.1 s since the crate left, just
    // past the two-second reset.
    run(0.3f);
    EXPECT_TRUE(lift.enabled());
    run(1.8f); // just past 2 s after the leave
    // Exact equality: the position is set back to the stored one, since floating up would only
    // come close.
    EXPECT_EQ(v.transform().position(), glm::vec3(0, 2, 0));
    run(1.0f);
    // Put back at rest: it stays where it started.
    EXPECT_NEAR(v.transform().position().y, 2.0f, 1e-3f);
}

TEST_F(TriggerPropsTest, CraneLoadBreaksOnceAndHidesTheRopeEveryTime) {
    eng::GameObject& crane = e.createObject("Crane");
    eng::GameObject& arm = e.scene().createObject("Arm", &crane.transform());
    eng::GameObject& rope = e.scene().createObject("Rope", &arm.transform());
    auto& op = crane.addComponent<game::CraneOperator>();
    op.RotObj = &arm.transform();
    op.Rope = &rope;

    eng::GameObject& v = propVolume("Load");
    // The pieces get no Rigidbody here, so one found on them later was added by the trigger.
    eng::GameObject& pieceA = box("PieceA", {10, 3, 0}, {1, 1, 1}, false);
    eng::GameObject& pieceB = box("PieceB", {12, 3, 0}, {1, 1, 1}, false);
    auto& trigger = v.addComponent<game::BreakTrigger>();
    trigger.Body = {&pieceA, &pieceB};
    trigger.Mass = 3;
    trigger.crane = &op;

    eng::GameObject& stranger = visitor("Car", "Player"); // the name is what counts, not the tag
    eng::GameObject& worker = visitor("char_anim", "Untagged");
    run(0.1f);
    enter(stranger);
    EXPECT_FALSE(trigger.rb);
    EXPECT_TRUE(rope.activeSelf());

    enter(worker);
    ASSERT_TRUE(trigger.rb);
    // The field ends up with the body of the last piece in the list, so it serves as a sign that
    // the load broke, not as a handle on all the pieces.
    EXPECT_EQ(trigger.rb.get(), pieceB.getComponent<eng::Rigidbody>());
    for (eng::GameObject* piece : {&pieceA, &pieceB}) {
        auto bodies = piece->getComponents<eng::Rigidbody>();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_FLOAT_EQ(bodies[0]->mass(), 3.0f);
        EXPECT_TRUE(bodies[0]->useGravity());
    }
    EXPECT_FALSE(rope.activeSelf());
    run(1.0f);
    EXPECT_LT(pieceA.transform().position().y, 3.0f); // falling

    // Shown again by hand, or the second hiding could not be told from the first.
    rope.setActive(true);
    leave(worker);
    enter(worker);
    // A second body would mean the break had run again; only the rope part repeats.
    EXPECT_EQ(pieceA.getComponents<eng::Rigidbody>().size(), 1u);
    EXPECT_FALSE(rope.activeSelf());

    // Kept because the piece is about to be destroyed, after which the reference must not be used.
    const eng::ObjectId a = pieceA.id();
    run(6.0f); // about 7.2 s after the break
    EXPECT_EQ(eng::Object::resolve(a), nullptr);
}

} // namespace
