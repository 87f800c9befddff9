/*
 * Drives traffic cars around a waypoint circuit in a real engine with physics and checks the
 * route, the driving and the car as an obstacle. yard() and trafficCar() write a scene as JSON,
 * load() puts it into the engine, and frames() moves time on while the tests watch transforms,
 * bodies and distance along the route. The route tests query the circuit directly and run no
 * frames. make() builds a fresh engine, so a test can repeat a scene from the start or try several
 * cases.
 */
#include "engine/vehicle/AiDriver.hpp"
#include "engine/io/Content.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "engine/vehicle/WaypointCircuit.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace eng;

/// Counts the colliders of objects tagged "Player" that enter a trigger on its object.
class PlayerContacts final : public Component {
public:
    int enters = 0;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().tag() == "Player") ++enters;
    }
};

// A ground and a 40 m square of four waypoints, driven W0 (-20,-20) -> W1 (-20,20) ->
// W2 (20,20) -> W3 (20,-20) and back, with the cars given in `cars` (JSON objects).
std::string yard(const std::string& cars, float cornerRadius = 5.0f, bool loop = true) {
    return R"({"objects":[
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[200,1,200]}]},
      {"name":"Loop","components":[{"type":"WaypointCircuit","cornerRadius":)" +
           std::to_string(cornerRadius) + R"(,"loop":)" + (loop ? "true" : "false") + R"(}],"children":[
        {"name":"W0","position":[-20,0,-20]},{"name":"W1","position":[-20,0,20]},
        {"name":"W2","position":[20,0,20]},{"name":"W3","position":[20,0,-20]}]})" +
           (cars.empty() ? "" : "," + cars) + "]}";
}

// The prefab already brings an AiDriver, so this entry sets fields on it. `driverFields` is raw
// JSON such as "speed":8, without a comma in front.
std::string trafficCar(const std::string& name, const std::string& driverFields = "") {
    return R"({"name":")" + name + R"(","prefab":"TrafficCar","components":[{"type":"AiDriver","circuit":"/Loop")" +
           (driverFields.empty() ? "" : "," + driverFields) + "}]}";
}

class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // Can be called again in a test. It replaces the engine, so references to objects of the
    // previous one must not be used afterwards. It returns void because ASSERT_TRUE only works in
    // such functions.
    void make() {
        registerEngineTypes(TypeRegistry::global());
        std::string err;
        auto content = Content::open(PARKADE_CONTENT_DIR, &err);
        ASSERT_TRUE(content) << err;
        e = std::make_unique<Engine>(content);
        installPhysics(*e, {});
        e->resetScene();
    }

    void load(const std::string& json) { ASSERT_TRUE(e->loadSceneFromJson(json)) << json; }

    AiDriver& driver(const std::string& name) {
        GameObject* g = e->find(name);
        EXPECT_TRUE(g) << name;
        return *g->getComponent<AiDriver>();
    }
    WaypointCircuit& circuit() { return *e->find("Loop")->getComponent<WaypointCircuit>(); }

    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) e->frame(dt);
    }

    std::unique_ptr<Engine> e;
};

// ---- the route -----------------------------------------------------------------------

TEST_F(TrafficTest, SharpCircuitAnswersPointsAndDirectionsByDistance) {
    load(yard("", 0.0f));
    WaypointCircuit& c = circuit();
    ASSERT_TRUE(c.valid());
    EXPECT_NEAR(c.length(), 160.0f, 1e-3f);
    // One over the square root of two: the direction at a sharp corner is the unit vector halfway
    // between the two legs.
    const float d = 0.70710678f;
    struct Case {
        float distance;
        glm::vec3 point, direction;
    } cases[] = {
        {10, {-20, 0, -10}, {0, 0, 1}},      {40, {-20, 0, 20}, {d, 0, d}},    // a corner: between its legs
        {50, {-10, 0, 20}, {1, 0, 0}},       {-10, {-10, 0, -20}, {-1, 0, 0}}, // before the start: from the end
        {170, {-20, 0, -10}, {0, 0, 1}},     {160, {-20, 0, -20}, {-d, 0, d}}, // past the end: round again
        {39.4f, {-20, 0, 19.4f}, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        // Distances wrap around the 160 m loop. -10 becomes 150, which is 30 m into the last leg
        // from W3 at x = 20, so x = -10; 170 becomes 10.
        WaypointCircuit::RoutePoint r = c.routePoint(k.distance);
        EXPECT_NEAR(glm::distance(r.position, k.point), 0.0f, 1e-3f) << k.distance;
        // Both directions have unit length, so the dot product is the cosine of the angle between
        // them; the tolerance allows about 11 degrees.
        EXPECT_NEAR(glm::dot(r.direction, k.direction), 1.0f, 2e-2f) << k.distance;
    }
    float off = 0;
    WaypointCircuit::RoutePoint n = c.nearest({-25, 3, 0}, &off);
    EXPECT_NEAR(n.distance, 20.0f, 1e-3f);
    // The offset is measured in all three dimensions: 5 m to the side and 3 m up give the root of
    // 25 + 9.
    EXPECT_NEAR(off, std::sqrt(34.0f), 1e-3f);

    // Open, the route runs from the first waypoint to the last and clamps at the ends.
    c.loop = false;
    // Without the leg from W3 back to W0, 160 - 40 = 120 m are left. The change shows at once,
    // with no reload and no frame.
    EXPECT_NEAR(c.length(), 120.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(c.pointAt(-5), glm::vec3(-20, 0, -20)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(c.pointAt(500), glm::vec3(20, 0, -20)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(c.directionAt(500), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
}

TEST_F(TrafficTest, RoundedCornersStayInsideAndTurnSmoothly) {
    load(yard("", 5.0f));
    WaypointCircuit& c = circuit();
    const float len = c.length();
    // Four 30 m straights and four quarter curves (each 8.12 m: the Bézier from 5 m
    // before a corner to 5 m after it).
    EXPECT_NEAR(len, 120.0f + 4 * 8.116f, 0.05f);
    // On a rounded loop distance 0 is not the waypoint itself but the end of the curve around W0,
    // 5 m along the first leg.
    EXPECT_NEAR(glm::distance(c.pointAt(0), glm::vec3(-20, 0, -15)), 0.0f, 1e-3f);
    float closestToW1 = 1e9f;
    glm::vec3 prevDir = c.directionAt(0);
    for (float s = 0.25f; s <= len; s += 0.25f) {
        glm::vec3 p = c.pointAt(s), dir = c.directionAt(s);
        EXPECT_LE(std::abs(p.x), 20.0f + 1e-3f) << s;
        EXPECT_LE(std::abs(p.z), 20.0f + 1e-3f) << s;
        // A quarter curve turns 90 degrees in about 8.1 m, which averages 2.8 degrees per 0.25 m
        // step. The 8 degree limit leaves room for the tighter middle of the curve but catches a
        // sharp corner.
        EXPECT_GT(glm::dot(prevDir, dir), std::cos(glm::radians(8.0f))) << s; // no kinks
        prevDir = dir;
        closestToW1 = std::min(closestToW1, glm::distance(p, glm::vec3(-20, 0, 20)));
    }
    // The middle of a quadratic Bézier weighs its end points by a quarter each. Both lie 5 m from
    // the corner, so it passes 1.25 m from the corner along each leg, about 1.77 m in all.
    EXPECT_NEAR(closestToW1, 0.25f * 5.0f * std::sqrt(2.0f), 0.05f);

    // Moving a waypoint lays the route out again.
    std::uint32_t rev = c.revision();
    // Moving W2 10 m outwards lengthens one leg from 40 to 50 m and the other to about 41.2 m, so
    // the loop grows by more than 10 m.
    e->find("Loop/W2")->transform().setPosition({30, 0, 20});
    EXPECT_NE(c.revision(), rev);
    EXPECT_GT(c.length(), len + 10.0f);
}

TEST_F(TrafficTest, ExplicitWaypointListOverridesTheChildrenAndTooFewIsHarmless) {
    // Remembers the end of the log, so that only lines written from here on can satisfy the check
    // below.
    std::size_t from = Log::lineCount();
    // Short lists the same object twice, which does not make a route. Line lists B before A, so it
    // runs 10 m towards -Z, against the order in the scene, and its child must not count as a
    // waypoint.
    load(R"({"objects":[{"name":"A","position":[0,0,0]},{"name":"B","position":[0,0,10]},
      {"name":"Short","position":[5,0,5],"components":[{"type":"WaypointCircuit","waypoints":["/A","/A"]}]},
      {"name":"Line","components":[{"type":"WaypointCircuit","waypoints":["/B","/A"],"loop":false}],
       "children":[{"name":"Ignored","position":[50,0,50]}]}]})");
    auto& line = *e->find("Line")->getComponent<WaypointCircuit>();
    EXPECT_NEAR(line.length(), 10.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(line.directionAt(3), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);

    auto& shortOne = *e->find("Short")->getComponent<WaypointCircuit>();
    EXPECT_FALSE(shortOne.valid());
    EXPECT_EQ(shortOne.length(), 0.0f);
    // Without a route each distance gives a point all the same: here the circuit's own position.
    EXPECT_EQ(shortOne.pointAt(3), glm::vec3(5, 0, 5));
    EXPECT_TRUE(Log::contains("needs at least two waypoints", from));
}

// ---- driving -------------------------------------------------------------------------

TEST_F(TrafficTest, LapsTheCircuitOnTheRoutePointingAlongIt) {
    load(yard(trafficCar("CarA")));
    AiDriver& a = driver("CarA");
    WaypointCircuit& c = circuit();
    const Transform& t = a.transform();
    const glm::vec3 corners[] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    float nearestCorner[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    float worstOff = 0, worstHeading = 1;
    int frame = 0;
    // Ends after three laps, or after 7200 frames so that a car that stands still cannot hang the
    // test.
    while (a.odometer() < 3.0 * c.length() && frame < 60 * 120) {
        frames(1);
        ++frame;
        float off = 0;
        WaypointCircuit::RoutePoint r = c.nearest(t.position(), &off);
        // The worst values over the whole drive are kept, so a brief slip off the route or a wrong
        // heading in a single frame fails the checks after the loop.
        worstOff = std::max(worstOff, off);
        worstHeading = std::min(worstHeading, glm::dot(t.forward(), r.direction));
        EXPECT_GT(t.up().y, 0.99f);
        for (int k = 0; k < 4; ++k)
            nearestCorner[k] = std::min(nearestCorner[k], glm::distance(t.position(), corners[k]));
    }
    EXPECT_GE(a.odometer(), 3.0 * c.length()) << "three laps within two minutes";
    // The drawn wheels roll with the car.
    Transform* wheel = t.find("Wheel0");
    ASSERT_TRUE(wheel);
    glm::quat before = wheel->localRotation();
    frames(3);
    // A quaternion and its negative are the same rotation, so the sign is dropped. A value of 1
    // would mean that the wheel had not turned.
    EXPECT_LT(std::abs(glm::dot(before, wheel->localRotation())), 0.9999f);
    EXPECT_LT(worstOff, 0.05f);
    EXPECT_GT(worstHeading, std::cos(glm::radians(20.0f)));
    // The rounded route passes about 1.77 m from each corner, so a car that follows the curve
    // comes within 2 m, and one that cuts across does not.
    for (float d : nearestCorner) EXPECT_LT(d, 2.0f); // every corner visited, none cut short
    // The solid body is where the car is drawn, give or take one step's travel.
    EXPECT_LT(glm::distance(a.gameObject().getComponent<Rigidbody>()->position(), t.position()),
              a.speed * 0.02f + 1e-3f);
    EXPECT_EQ(a.recoveries(), 0);
}

TEST_F(TrafficTest, HoldsItsSpeedOnStraightsAndSlowsForCorners) {
    load(yard(trafficCar("CarA", R"("speed":8)")));
    AiDriver& a = driver("CarA");
    Rigidbody& rb = *a.gameObject().getComponent<Rigidbody>();
    frames(1, 0.02);
    frames(300, 0.02); // under way
    float straightMin = 1e9f, straightMax = 0, cornerMax = 0, slowest = 1e9f;
    glm::vec3 last = rb.position();
    for (int i = 0; i < 50 * 60; ++i) {
        frames(1, 0.02); // one physics step a frame
        glm::vec3 p = rb.position();
        // Dividing by 0.02 is right only because each frame holds one physics step. At another
        // frame time some frames could hold none or two, and the speed would seem to jump.
        float v = glm::distance(p, last) / 0.02f;
        last = p;
        // Mid-leg means on the line of a leg and within 4 m of its middle. The straights reach 15
        // m either way, so braking and speeding up around the corners fall outside the samples.
        bool midLeg = (std::abs(std::abs(p.x) - 20.0f) < 0.01f && std::abs(p.z) < 4.0f) ||
                      (std::abs(std::abs(p.z) - 20.0f) < 0.01f && std::abs(p.x) < 4.0f);
        bool inCorner = std::abs(p.x) > 16.0f && std::abs(p.z) > 16.0f;
        if (midLeg) {
            straightMin = std::min(straightMin, v);
            straightMax = std::max(straightMax, v);
        }
        if (inCorner) cornerMax = std::max(cornerMax, v);
        slowest = std::min(slowest, v);
    }
    EXPECT_NEAR(straightMin, 8.0f, 0.02f);
    EXPECT_NEAR(straightMax, 8.0f, 0.02f);
    EXPECT_LT(cornerMax, 7.0f);
    EXPECT_GT(slowest, 1.4f) << "never stalls";
    // The first straight starts at z = -15, so 15 m along it is the middle, where no corner holds
    // the speed down.
    EXPECT_NEAR(a.plannedSpeedAt(15.0f), 8.0f, 1e-4f);
}

TEST_F(TrafficTest, OnAnOpenRouteItRunsToTheEndAndStartsAgain) {
    // The open route with two rounded corners is about 116 m long. Starting at 100 leaves some 16
    // m to the end, well within the 10 s given.
    load(yard(trafficCar("CarA", R"("startOffset":100)"), 5.0f, false));
    AiDriver& a = driver("CarA");
    WaypointCircuit& c = circuit();
    float furthest = 0;
    bool wrapped = false;
    for (int i = 0; i < 50 * 10; ++i) {
        float before = a.distance();
        frames(1, 0.02);
        furthest = std::max(furthest, a.distance());
        // The distance only falls when the car starts again. In that same frame it must already be
        // at W0, so it is put there and does not drive back.
        if (a.distance() < before) {
            wrapped = true;
            EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(-20, 0, -20)), 0.5f);
            break;
        }
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LE(furthest, c.length());
    // The car has to get within half a metre of the end before it starts again; giving up early
    // would fail here.
    EXPECT_GT(furthest, c.length() - 0.5f);
}

// Records both cars' route positions and poses over 20 s.
std::vector<float> run(Engine& e, int frames, double dt) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        e.frame(dt);
        for (const char* name : {"CarA", "CarB"}) {
            GameObject* g = e.find(name);
            glm::vec3 p = g->transform().position();
            glm::quat q = g->transform().rotation();
            // Eight numbers per car and frame: the distance, the position and the rotation, so a
            // difference in any of them shows.
            out.insert(out.end(), {g->getComponent<AiDriver>()->distance(), p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return out;
}

TEST_F(TrafficTest, SameRunSamePositionsAndCarsOnOneLoopKeepTheirGap) {
    const std::string scene = yard(trafficCar("CarA") + "," + trafficCar("CarB", R"("startDelay":3)"));
    load(scene);
    std::vector<float> first = run(*e, 60 * 20, 1.0 / 60.0);
    make();
    load(scene);
    std::vector<float> second = run(*e, 60 * 20, 1.0 / 60.0);
    ASSERT_EQ(first.size(), second.size());
    // Compares each float exactly, with no tolerance, so the smallest drift between the two runs
    // counts.
    EXPECT_TRUE(first == second) << "two runs of one scene drive the same";

    // A car that waits 3 s is exactly where the other was 3 s earlier, lap after lap.
    make();
    load(scene);
    std::vector<float> a, b;
    for (int i = 0; i < 50 * 60; ++i) {
        e->frame(0.02);
        a.push_back(driver("CarA").distance());
        b.push_back(driver("CarB").distance());
    }
    // At 0.02 s a frame, 3 s are 150 frames, so CarB at frame i must match CarA at i - 150 to the
    // last bit. Every seventh frame is checked.
    for (std::size_t i = 150; i < b.size(); i += 7) ASSERT_EQ(b[i], a[i - 150]) << i;
    // Index 149 is the last frame of the wait, and CarB has not moved by then.
    EXPECT_EQ(b[149], 0.0f);
}

TEST_F(TrafficTest, KnockedOffOrFlippedItGoesOnFromItsPlaceOnTheRoute) {
    struct Case {
        const char* name;
        glm::vec3 shift;
        glm::quat turn;
    } cases[] = {
        {"sideways", {6, 0, 0}, {1, 0, 0, 0}},
        {"flipped", {0, 1.5f, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1))},
        {"thrown", {-3, 4, 2}, glm::angleAxis(glm::radians(70.0f), glm::normalize(glm::vec3(1, 1, 0)))},
    };
    // The quaternions are written w first, so {1, 0, 0, 0} in the first case is no turn at all.
    // Each case starts a new engine and lets the car drive for 2 s before it is moved.
    for (const Case& k : cases) {
        make();
        load(yard(trafficCar("CarA")));
        AiDriver& a = driver("CarA");
        frames(120);
        Transform& t = a.transform();
        std::size_t from = Log::lineCount();
        float at = a.distance();
        // Moves the object from outside, as a knock would. The turn is multiplied from the left,
        // so it is about the world's axes and not the car's.
        t.setPositionAndRotation(t.position() + k.shift, k.turn * t.rotation());
        frames(2);
        float off = 0;
        circuit().nearest(t.position(), &off);
        EXPECT_LT(off, 0.05f) << k.name;
        EXPECT_GT(t.up().y, 0.99f) << k.name;
        // The drawn object and the physics body are checked separately, because putting only one
        // of them back would leave them apart.
        circuit().nearest(a.gameObject().getComponent<Rigidbody>()->position(), &off);
        EXPECT_LT(off, 0.05f) << k.name << ": the body too";
        EXPECT_EQ(a.recoveries(), 1) << k.name;
        EXPECT_TRUE(Log::contains("moved off its circuit", from)) << k.name;
        // Half a metre allows for two frames of driving. The car returns to its own distance on
        // the route and not to whichever point lies nearest to where it was thrown.
        EXPECT_LT(a.distance() - at, 0.5f) << k.name << ": no jump along the route";
        frames(60);
        EXPECT_GT(a.distance() - at, 3.0f) << k.name << ": and drives on";
        // Still 1 after another second: going back to the route must not itself count as being
        // moved off it.
        EXPECT_EQ(a.recoveries(), 1) << k.name;
    }
}

TEST_F(TrafficTest, BadSettingsAreLoggedAndTheCarStaysPut) {
    struct Case {
        const char* name;
        std::string car;
        const char* message;
    } cases[] = {
        {"no circuit", R"({"name":"CarA","prefab":"TrafficCar","position":[3,0,3]})", "no circuit set"},
        {"not a circuit", R"({"name":"CarA","prefab":"TrafficCar","position":[3,0,3],
            "components":[{"type":"AiDriver","circuit":"/Ground"}]})",
         "has no WaypointCircuit"},
        {"no route", R"({"name":"Lone","components":[{"type":"WaypointCircuit"}]},
            {"name":"CarA","prefab":"TrafficCar","position":[3,0,3],"components":[{"type":"AiDriver","circuit":"/Lone"}]})",
         "has no route"},
    };
    // The cases fail at different steps: no circuit is named, the named object has no circuit
    // component, or the circuit has no waypoints. In each one the car must keep its scene position
    // exactly.
    for (const Case& k : cases) {
        make();
        std::size_t from = Log::lineCount();
        load(yard(k.car));
        frames(60);
        EXPECT_TRUE(Log::contains(k.message, from)) << k.name;
        EXPECT_EQ(e->find("CarA")->transform().position(), glm::vec3(3, 0, 3)) << k.name;
    }

    // A speed below zero is read as standing still: the car sits at its start.
    make();
    std::size_t from = Log::lineCount();
    load(yard(trafficCar("CarA", R"("speed":-4,"startOffset":10)")));
    frames(60);
    EXPECT_TRUE(Log::contains("speed -4 is out of range; using 0", from));
    // Distance 0 is at z = -15, so the start offset of 10 puts the car at z = -5 even though its
    // speed is taken as 0.
    EXPECT_NEAR(glm::distance(e->find("CarA")->transform().position(), glm::vec3(-20, 0, -5)), 0.0f, 1e-3f);
}

// ---- the car as an obstacle ---------------------------------------------------------

TEST_F(TrafficTest, PlayerCarDrivenIntoItIsStoppedAndRaisesTheTrigger) {
    // The long start delay keeps the car standing at distance 0 for the whole test, so any
    // movement would come from the collision.
    load(yard(trafficCar("CarA", R"("startDelay":1000)")));
    GameObject& traffic = *e->find("CarA");
    // What the prefab brings.
    EXPECT_EQ(traffic.layer(), e->content().layerIndex("Traffic"));
    EXPECT_TRUE(traffic.getComponent<Rigidbody>()->isKinematic());
    // Added to the traffic car, so it counts player colliders that enter the trigger there.
    auto& contacts = traffic.addComponent<PlayerContacts>();

    // The traffic car waits at (-20, 0, -15) facing +Z; the player comes up from behind.
    GameObject* player = e->instantiate("TestCar");
    ASSERT_TRUE(player);
    player->setLayer(e->content().layerIndex("Player"));
    player->transform().setPosition({-20, 0.1f, -30});
    auto* vc = player->getComponent<VehicleController>();
    // Keyboard input is off, so the throttle set below is what drives the car.
    vc->keyboardInput = false;
    frames(30);
    vc->setThrottleInput(1.0f);
    float furthest = -1e9f;
    for (int i = 0; i < 60 * 6; ++i) {
        frames(1);
        // Keeps the largest z reached. The final position alone could hide that the player passed
        // into the car and bounced back.
        furthest = std::max(furthest, player->transform().position().z);
    }
    EXPECT_GE(contacts.enters, 1);
    // Bumper to bumper at -15 - 2.1 - 2.1 = -19.2; the player never gets through.
    EXPECT_LT(furthest, -19.2f + 0.3f);
    // Together with the check above, the player must have stopped between -20.7 and -18.9. Without
    // this lower bound a player that never set off would pass as stopped.
    EXPECT_GT(furthest, -19.2f - 1.5f) << "the player did reach it";
    EXPECT_LT(glm::distance(traffic.transform().position(), glm::vec3(-20, 0, -15)), 1e-4f) << "not pushed";
    EXPECT_EQ(traffic.getComponent<AiDriver>()->recoveries(), 0);
}

} // namespace
