/*
 * Puts moving props into small scenes, advances time in short steps, and compares rotation, scale,
 * texture offset and position with values worked out from the speed or period given. Tests that
 * loop over a table reset the scene for each row, so one row's objects cannot disturb the next.
 * The path follower has a fixture of its own, because it needs a path and a parent object that it
 * removes at the end. The last test builds the props from JSON instead and checks that names
 * became references and strings became enum values.
 */
#include "../level/LevelFixture.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "engine/support/Log.hpp"
#include "game/props/BezierController.hpp"
#include "game/props/BezierPath.hpp"
#include "game/props/ColidBridge.hpp"
#include "game/props/CraneOperator.hpp"
#include "game/props/MaterialOffsetChange.hpp"
#include "game/props/ObjectRotateTo.hpp"
#include "game/props/PingPong.hpp"
#include "game/props/PlaneController.hpp"
#include "game/props/Rotate.hpp"
#include "game/props/RotateObject.hpp"

#include <cmath>
#include <string>

namespace {

using leveltest::LevelFixture;

/// An angle in 0..360 as a signed offset from `around` (-180..180).
float offsetFrom(float angle, float around) {
    // Adding 540 (360 + 180) keeps the argument of fmod positive for angles in 0..360. Example:
    // angle 3 around 358 gives 185, and 185 - 180 = 5; angle 350 around 0 gives 890, which wraps
    // to 170 and ends as -10. Exactly opposite angles come out as -180, not 180.
    float d = std::fmod(angle - around + 540.0f, 360.0f) - 180.0f;
    return d;
}

class SceneryTest : public LevelFixture {};

// One loop serves both props: each row builds its prop, follows it for a full round trip and
// checks the start, the centre, the far end and the return.
TEST_F(SceneryTest, PendulumsSwingBetweenTheirLimitsOneWayPerPeriod) {
    // The crane starts at a + d and swings to a - d; the pendulum the other way round.
    struct Case {
        const char* name;
        bool crane;
        // Index into the Euler vector and, through a cast, the prop's own axis enum, so both enums
        // must number X, Y and Z as 0, 1 and 2.
        int axis;
        float start; // a
        float dist;  // d
        // Seconds for one way; a round trip takes twice as long.
        float period;
    } cases[] = {
        {"pendulum 1 degree per second about Z, across 0", false, 2, 0.0f, 1.0f, 1.0f},
        {"pendulum about X", false, 0, 30.0f, 10.0f, 0.6f},
        {"crane about Y", true, 1, 90.0f, 5.0f, 1.0f},
        {"crane about Z near 360", true, 2, 358.0f, 5.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.resetScene();
        eng::GameObject& g = e.createObject("Swing");
        glm::vec3 euler(0.0f);
        euler[c.axis] = c.start;
        // The transform to measure: the pendulum turns its own object, the crane turns a separate
        // arm.
        eng::Transform* swinging = &g.transform();
        if (c.crane) {
            eng::GameObject& arm = e.scene().createObject("Arm", &g.transform());
            arm.transform().setLocalEulerAngles(euler);
            auto& op = g.addComponent<game::CraneOperator>();
            op.axis = static_cast<game::CraneOperator::RevAxis>(c.axis);
            op.dist_from_center = c.dist;
            op.rtime = c.period;
            // The component sits on the parent, so without this reference it would have no arm to
            // turn.
            op.RotObj = &arm.transform();
            swinging = &arm.transform();
        } else {
            g.transform().setLocalEulerAngles(euler);
            auto& p = g.addComponent<game::RotateObject>();
            p.r_type = game::RotateObject::Typee::Pendulum;
            p.axis = static_cast<game::RotateObject::RotationAxis>(c.axis);
            p.pendulum_dist = c.dist;
            p.pendumum_time = c.period;
        }
        // Signed offset at the start: +d for the crane, -d for the pendulum. The far end is its
        // negative.
        const float first = c.crane ? c.dist : -c.dist;
        // Measured around the row's centre, so the crane swinging from 3 to 353 degrees reads as
        // +5 to -5 with no jump at 360.
        auto angle = [&] { return offsetFrom(swinging->localEulerAngles()[c.axis], c.start); };
        run(0.02f);
        // The wider tolerance leaves room for movement already made in the first frame.
        EXPECT_NEAR(angle(), first, 0.05f * c.dist + 0.01f);
        float lo = 1e9f, hi = -1e9f;
        // Frames in a round trip at 50 per second. A period of 0.6 s gives 60: the centre is
        // checked at frame 15, the far end at 30 and the return at 60. Adding 0.5 before the cast
        // keeps a float product just under 60 from being cut to 59.
        const int frames = static_cast<int>(2.0f * c.period * 50.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            e.frame(0.02);
            lo = std::min(lo, angle());
            hi = std::max(hi, angle());
            if (i + 1 == frames / 4) {
                EXPECT_NEAR(angle(), 0.0f, 0.02f * c.dist + 0.05f); // through a at half a way
            }
            if (i + 1 == frames / 2) {
                EXPECT_NEAR(angle(), -first, 0.01f * c.dist + 0.01f); // the far end
            }
        }
        // The extremes over the whole trip show that both limits are reached and neither is
        // overshot.
        EXPECT_NEAR(lo, -c.dist, 0.01f * c.dist + 0.01f);
        EXPECT_NEAR(hi, c.dist, 0.01f * c.dist + 0.01f);
        EXPECT_NEAR(angle(), first, 0.01f * c.dist + 0.01f); // back after two ways
        // The other axes stay as they were.
        glm::vec3 now = swinging->localEulerAngles();
        // The other two angles began at 0; offsetFrom() lets a reading such as 359.9999 count as
        // almost 0.
        for (int k = 0; k < 3; ++k)
            if (k != c.axis) {
                EXPECT_NEAR(offsetFrom(now[k], 0.0f), 0.0f, 1e-3f) << k;
            }
    }
}

TEST_F(SceneryTest, SpinnersTurnPerFrameOrPerSecond) {
    eng::GameObject& perFrame = e.createObject("PerFrame");
    perFrame.addComponent<game::Rotate>().speed = {0, 2, 0};
    eng::GameObject& perSecond = e.createObject("PerSecond");
    perSecond.addComponent<game::ObjectRotateTo>().ySpeed = 30.0f;
    eng::GameObject& spinner = e.createObject("Spinner");
    auto& r = spinner.addComponent<game::RotateObject>();
    r.axis = game::RotateObject::RotationAxis::X;
    // r_type is not set here, so this relies on the default mode being a plain spin and not the
    // pendulum.
    r.speed = 1.5f;
    // The per-frame props turn 20 * 2 = 40 and 20 * 1.5 = 30 degrees whatever the frame length.
    // The per-second one turns 30 * 0.5 = 15; if it ignored the frame time it would turn 600.
    for (int i = 0; i < 20; ++i) e.frame(1.0 / 40.0); // half a second in 20 frames
    EXPECT_NEAR(perFrame.transform().localEulerAngles().y, 40.0f, 1e-2f);
    EXPECT_NEAR(perSecond.transform().localEulerAngles().y, 15.0f, 1e-2f);
    EXPECT_NEAR(spinner.transform().localEulerAngles().x, 30.0f, 1e-2f);
}

TEST_F(SceneryTest, PingPongPulsesWidthAndHeightButNotDepth) {
    eng::GameObject& g = e.createObject("Sign");
    g.transform().setLocalScale({2, 1, 3});
    auto& p = g.addComponent<game::PingPong>();
    // X and Y are factors on the starting scale, not sizes: the width peaks at 2 * 1.5 = 3 and the
    // height at 1 * 2 = 2.
    p.X = 1.5f;
    p.Y = 2.0f;
    p.time = 0.5f;
    float maxX = 0.0f, maxY = 0.0f, minX = 1e9f;
    // Two seconds is four times the pulse time, long enough to see the peak and the way back.
    for (int i = 0; i < 100; ++i) {
        e.frame(0.02);
        glm::vec3 s = g.transform().localScale();
        maxX = std::max(maxX, s.x), maxY = std::max(maxY, s.y), minX = std::min(minX, s.x);
        EXPECT_FLOAT_EQ(s.z, 3.0f);
    }
    EXPECT_NEAR(maxX, 3.0f, 1e-3f);
    EXPECT_NEAR(maxY, 2.0f, 1e-3f);
    // The width never drops below its starting 2, so the pulse only grows the sign. The tolerance
    // is looser because frames need not land exactly on the low point.
    EXPECT_NEAR(minX, 2.0f, 0.05f);
}

TEST_F(SceneryTest, TextureScrollFollowsGameTimeOnOneAxis) {
    struct Case {
        bool x, y, downToTop;
        // Expected offset per second. The test never sets scrollSpeed, so the 0.5 is the
        // component's default. In the last row DownToTop is set too, yet x stays positive: the
        // flag reverses only the y scroll.
        glm::vec2 perSecond;
    } cases[] = {
        {true, false, false, {0.5f, 0.0f}},
        {false, true, false, {0.0f, 0.5f}},
        {false, true, true, {0.0f, -0.5f}},
        {true, true, true, {0.5f, 0.0f}}, // both flags: only x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + std::to_string(c.y) + std::to_string(c.downToTop));
        e.resetScene();
        eng::GameObject& g = e.createObject("Belt");
        auto& rend = g.addComponent<eng::MeshRenderer>();
        auto& m = g.addComponent<game::MaterialOffsetChange>();
        m.Xaxis = c.x;
        m.Yaxis = c.y;
        m.DownToTop = c.downToTop;
        run(0.5f);
        // Game time since the engine started, not since this object did.
        const float now = static_cast<float>(e.time().time);
        glm::vec2 off = rend.getMaterial().getTextureOffset("_MainTex");
        EXPECT_NEAR(off.x, c.perSecond.x * now, 1e-4f);
        EXPECT_NEAR(off.y, c.perSecond.y * now, 1e-4f);
    }
}

// Fixture for the path follower. The follower hangs below a parent because it destroys that parent
// at the end of its run, so a test has to keep the parent's id and not a reference to it.
class FollowerTest : public LevelFixture {
protected:
    /// A plane prop: "Plane" holding the follower "AiCar", and a path of points along +z.
    game::BezierController& plane(std::vector<float> zs, bool byDist, float speed) {
        // Nothing here calls SetupPath(): the points are in place before the first frame, and
        // measuring the path is left to its own start.
        auto& path = e.createObject("Path").addComponent<game::BezierPath>();
        for (float z : zs) {
            game::BezierPath::PathPoint p;
            p.p1 = {0, 0, z};
            path.points.push_back(p);
        }
        eng::GameObject& prop = e.createObject("Plane");
        eng::GameObject& ai = e.scene().createObject("AiCar", &prop.transform());
        auto& f = ai.addComponent<game::BezierController>();
        f.path = &path;
        f.byDist = byDist;
        f.speed = speed;
        return f;
    }
};

TEST_F(FollowerTest, ByParameterEachSegmentTakesOneSecondByDistanceTheSpeedHolds) {
    // Segments of 2 m and 10 m.
    auto& byT = plane({0, 2, 12}, false, 1.0f);
    byT.started = true;
    // By parameter, speed 1 means one segment per second whatever its length: z is 1 after 0.5 s,
    // 2 after 1 s, and 2 + 10 / 2 = 7 after 1.5 s.
    run(0.5f);
    EXPECT_NEAR(byT.transform().position().z, 1.0f, 0.02f);
    run(0.5f);
    EXPECT_NEAR(byT.transform().position().z, 2.0f, 0.02f);
    run(0.5f);
    EXPECT_NEAR(byT.transform().position().z, 7.0f, 0.1f);
    // Facing the way it flies.
    EXPECT_NEAR(byT.transform().forward().z, 1.0f, 1e-3f);

    e.resetScene();
    auto& byD = plane({0, 2, 12}, true, 4.0f);
    byD.started = true;
    // By distance, 4 m/s gives 2 m in each half second, and crossing the joint at z = 2 does not
    // change the pace.
    for (float expected : {2.0f, 4.0f, 6.0f}) {
        run(0.5f);
        EXPECT_NEAR(byD.transform().position().z, expected, 0.05f);
    }
}

TEST_F(FollowerTest, WaitsUntilStartedAndDestroysItsParentWhenItStopsMoving) {
    auto& f = plane({0, 10}, true, 5.0f);
    const eng::ObjectId prop = f.transform().parent()->gameObject().id();
    f.transform().setPosition({0, 0, 0});
    run(1.0f);
    EXPECT_FLOAT_EQ(f.t, 0.0f); // waiting
    f.started = true;
    // Marks the end of the log, so the search below cannot match a line written earlier.
    const std::size_t from = eng::Log::lineCount();
    // 10 m at 5 m/s. The follower notices the end by a frame in which it did not move, so the
    // parent still exists here and goes one frame later.
    run(2.0f); // reaches the end at 2 s
    EXPECT_NE(eng::Object::resolve(prop), nullptr);
    run(0.1f); // the next frame does not move
    EXPECT_EQ(eng::Object::resolve(prop), nullptr);
    EXPECT_TRUE(eng::Log::contains("PATH ENDED..", from));

    // With no speed it never moves: it ends in its first frame.
    e.resetScene();
    auto& still = plane({0, 10}, false, 0.0f);
    const eng::ObjectId prop2 = still.transform().parent()->gameObject().id();
    run(0.02f);
    still.started = true;
    run(0.04f);
    EXPECT_EQ(eng::Object::resolve(prop2), nullptr);
}

TEST_F(SceneryTest, EveryPropLoadsFromASceneFile) {
    // References are written as object paths and enums as their value names. The crane names its
    // own child "Crane/Arm" before that child appears in the text, so references can only be
    // resolved once the objects exist.
    const std::string scene = R"({"objects": [
      {"name": "Path", "components": [{"type": "BezierPath", "color": [1, 1, 0, 1],
        "points": [{"p1": [0, 0, 0], "h1": [0, 0, 2]}, {"p1": [0, 5, 20], "h1": [0, 0, 2]}]}]},
      {"name": "Plane", "components": [{"type": "PlaneController"}], "children": [
        {"name": "AiCar", "components": [{"type": "BezierController", "path": "Path", "speed": 6, "byDist": true}]}]},
      {"name": "Heli", "components": [{"type": "ChopperGoUp", "plane": "Heli", "moveY": 30, "moveTime": 4.5}]},
      {"name": "Crane", "components": [{"type": "CraneOperator", "axis": "Y", "dist_from_center": 20, "rtime": 3,
         "RotObj": "Crane/Arm", "Rope": "Crane/Arm/Rope"}],
       "children": [{"name": "Arm", "children": [{"name": "Rope"}]}]},
      {"name": "Load", "components": [{"type": "BreakTrigger", "Body": ["Crane/Arm/Rope"], "Mass": 40, "crane": "Crane"}]},
      {"name": "Swing", "components": [{"type": "RotateObject", "r_type": "Pendulum", "axis": "X",
         "pendulum_dist": 15, "pendumum_time": 2}]},
      {"name": "Pulse", "components": [{"type": "PingPong", "X": 1.1, "Y": 1.2, "time": 0.4, "effectType": "InOutQuad"}]},
      {"name": "Belt", "components": [{"type": "MeshRenderer"},
         {"type": "MaterialOffsetChange", "scrollSpeed": 0.25, "Yaxis": true, "DownToTop": true}]},
      {"name": "Fan", "components": [{"type": "Rotate", "speed": [0, 5, 0]}, {"type": "ObjectRotateTo", "zSpeed": 90}]},
      {"name": "Bridge", "components": [{"type": "Rigidbody"}, {"type": "ConstantForce"},
         {"type": "ColidBridge", "max_down": -1.5}]},
      {"name": "Traffic", "components": [{"type": "AiDestroyer"}]},
      {"name": "Barrels", "components": [{"type": "BarrelController", "allBarrels": ["Crane"]}]},
      {"name": "Doors", "components": [{"type": "DoorOpen", "door1": "Crane/Arm", "door2": "Heli"}]}
    ]})";
    ASSERT_TRUE(e.loadSceneFromJson(scene));
    // Lets the components start: the plane's child lookup and the path's measuring, both checked
    // below, are not in the JSON.
    run(0.1f);
    auto* follower = e.find("Plane/AiCar")->getComponent<game::BezierController>();
    EXPECT_TRUE(follower->byDist);
    // The JSON gives only the object name "Path"; the reference has to end up at the BezierPath
    // component on it.
    EXPECT_EQ(follower->path.get(), e.find("Path")->getComponent<game::BezierPath>());
    // The scene text sets no such field, so the controller found the child by itself.
    EXPECT_EQ(e.find("Plane")->getComponent<game::PlaneController>()->plane.get(), e.find("Plane/AiCar"));
    auto* path = e.find("Path")->getComponent<game::BezierPath>();
    ASSERT_EQ(path->points.size(), 2u);
    // The straight line between the points is sqrt(5 * 5 + 20 * 20), about 20.6, and a curve
    // cannot be shorter. A length left unmeasured would fail here.
    EXPECT_GT(path->points[0].distance, 20.0f);
    auto* crane = e.find("Crane")->getComponent<game::CraneOperator>();
    EXPECT_EQ(crane->axis, game::CraneOperator::RevAxis::Y);
    EXPECT_EQ(e.find("Swing")->getComponent<game::RotateObject>()->r_type, game::RotateObject::Typee::Pendulum);
    EXPECT_EQ(e.find("Pulse")->getComponent<game::PingPong>()->effectType, eng::Ease::InOutQuad);
    EXPECT_FLOAT_EQ(e.find("Bridge")->getComponent<game::ColidBridge>()->max_down, -1.5f);
}

} // namespace
