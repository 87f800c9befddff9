// The reusable props of content/prefabs play their part once placed: a car driving through
// each trigger sets it off.

#include "../level/LevelFixture.hpp"

#include "engine/tween/Animator.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/props/BezierController.hpp"

#include <fstream>
#include <string>

namespace {

class PropPrefabsTest : public leveltest::LevelFixture {
protected:
    eng::GameObject& place(const std::string& prefab) {
        std::ifstream in(std::string(PARKADE_CONTENT_DIR) + "/prefabs/" + prefab + ".json");
        e.content().addPrefab(prefab, eng::Json::parse(in));
        e.content().setLayerName(11, "Props");
        eng::GameObject* g = e.instantiate(prefab);
        EXPECT_NE(g, nullptr) << prefab;
        return *g;
    }

    /// The player's car driving through the trigger at the prop's origin from -Z.
    void driveThrough() {
        eng::GameObject& car = playerBody("Car", {0, 0.6f, -12});
        run(0.1f);
        for (float z = -12.0f; z <= 0.0f; z += 0.5f) {
            car.transform().setPosition({0, 0.6f, z});
            run(0.02f);
        }
        car.transform().setPosition({0, 0.6f, -12}); // back out of the way
        run(0.02f);
    }
};

TEST_F(PropPrefabsTest, BarrelsTumbleWhenTheCarPasses) {
    place("Prop_Barrels");
    eng::GameObject* top = e.find("Barrels/Barrel5");
    ASSERT_NE(top, nullptr);
    run(1.0f);
    const float y0 = top->transform().position().y;
    EXPECT_NEAR(y0, 1.38f, 1e-3f); // the stack stands still until then
    driveThrough();
    run(2.0f);
    EXPECT_LT(top->transform().position().y, y0 - 0.3f);
}

TEST_F(PropPrefabsTest, DoorsSwingOpenAwayFromTheCar) {
    place("Prop_Doors");
    eng::GameObject* left = e.find("Doors/DoorLeft");
    eng::GameObject* right = e.find("Doors/DoorRight");
    ASSERT_TRUE(left && right);
    run(1.0f);
    EXPECT_FALSE(left->getComponent<eng::Animator>()->enabled());
    driveThrough();
    run(2.0f);
    // Both free ends now point further along +Z, clear of the road.
    EXPECT_GT(e.find("Doors/DoorLeft/Panel")->transform().position().z, 7.5f);
    EXPECT_GT(e.find("Doors/DoorRight/Panel")->transform().position().z, 7.5f);
}

TEST_F(PropPrefabsTest, PlaneTakesOffAndThePropGoesAtTheEndOfItsPath) {
    eng::GameObject& prop = place("Prop_Plane");
    const eng::ObjectId id = prop.id();
    run(1.0f);
    auto* follower = e.find("Plane/AiCar")->getComponent<game::BezierController>();
    EXPECT_FALSE(follower->started);
    driveThrough();
    EXPECT_TRUE(follower->started);
    run(2.0f);
    EXPECT_GT(e.find("Plane/AiCar")->transform().position().z, 10.0f);
    run(10.0f);
    EXPECT_EQ(eng::Object::resolve(id), nullptr);
}

TEST_F(PropPrefabsTest, CraneSwingsAndDropsItsLoadWhenCharAnimPassesUnder) {
    place("Prop_Crane");
    eng::GameObject* arm = e.find("Crane/Arm");
    ASSERT_NE(arm, nullptr);
    run(1.0f); // a quarter of the way from +25 to -25 degrees, eased
    EXPECT_NEAR(arm->transform().localEulerAngles().y, 17.7f, 0.5f);

    // Something named "char_anim" walks under the load, wherever the arm is now.
    eng::GameObject* load = e.find("Crane/Arm/Load");
    glm::vec3 under = load->transform().position();
    under.y = 0.8f;
    eng::GameObject& walker = playerBody("char_anim", under - glm::vec3(0, 0, 8));
    walker.setTag("Untagged");
    run(0.1f);
    walker.transform().setPosition(under);
    run(0.1f);
    EXPECT_FALSE(e.find("Crane/Arm/Rope") && e.find("Crane/Arm/Rope")->activeInHierarchy());
    eng::GameObject* crate = e.find("Crane/Arm/Load/Crate1");
    ASSERT_NE(crate, nullptr);
    const float y0 = crate->transform().position().y;
    run(1.0f);
    EXPECT_LT(crate->transform().position().y, y0 - 2.0f); // falling, not carried by the arm
    run(7.0f);
    EXPECT_EQ(e.find("Crane/Arm/Load/Crate1"), nullptr);
}

} // namespace

TEST_F(PropPrefabsTest, BridgeSectionCarriesACarAcrossAndComesBack) {
    e.content().addPrefab("TestCar",
                          eng::Json::parse(std::ifstream(std::string(PARKADE_CONTENT_DIR) + "/prefabs/TestCar.json")));
    // Road, a gap the section floats in, road again.
    box("RoadIn", {0, -0.5f, -26}, {8, 1, 52}, false);
    box("RoadOut", {0, -0.5f, 34}, {8, 1, 52}, false);
    place("Prop_BridgeSection").transform().setPosition({0, 0, 4});
    eng::GameObject* deck = e.find("BridgeSection/Deck");
    ASSERT_NE(deck, nullptr);
    eng::GameObject* car = e.instantiate("TestCar");
    ASSERT_NE(car, nullptr);
    car->transform().setPosition({0, 0.1f, -15});
    auto* vc = car->getComponent<eng::VehicleController>();
    vc->keyboardInput = false;
    run(1.0f);
    const glm::vec3 rest = deck->transform().position();
    float lowest = rest.y;
    vc->setThrottleInput(0.5f);
    for (int i = 0; i < 400 && car->transform().position().z < 20.0f; ++i) {
        run(0.02f);
        lowest = std::min(lowest, deck->transform().position().y);
    }
    EXPECT_GT(car->transform().position().z, 20.0f);
    EXPECT_LT(lowest, rest.y - 0.15f); // it sank under the car
    EXPECT_GT(lowest, rest.y - 0.3f);  // onto its bed, no further
    vc->setThrottleInput(0.0f);
    vc->setBrakeInput(1.0f);
    run(3.0f);
    EXPECT_EQ(deck->transform().position(), rest); // put back exactly once the car is off
}
