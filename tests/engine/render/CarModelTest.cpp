// The composed car builds its parts and keeps its wheels on the wheel colliders' poses.
#include "engine/render/CarModel.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

// Builds a car from a CarModel component, first alone and then with a rigidbody and wheel
// colliders under the standard modules. The model creates its parts as children that are found by
// name, with one wheel per collider, or four when there are none. In the second test the colliders
// are added before the model, and frames run before poses are compared.
TEST(CarModel, BuildsBodyCabinShadowAndDefaultWheels) {
    eng::registerEngineTypes(eng::TypeRegistry::global());
    eng::Engine e;
    e.resetScene();
    auto& car = e.scene().createObject("Car");
    auto& model = car.addComponent<eng::CarModel>();
    ASSERT_NE(model.body(), nullptr);
    EXPECT_EQ(model.wheelCount(), 4u);
    for (const char* part : {"Body", "Cabin", "Shadow", "Wheel0", "Wheel3"})
        EXPECT_NE(car.transform().find(part), nullptr) << part;
    model.body()->material.setColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(model.body()->material.color, eng::Color(0, 0, 1, 1));
}

TEST(CarModel, WheelsFollowTheirColliders) {
    eng::registerEngineTypes(eng::TypeRegistry::global());
    // Declared before the engine, so it is destroyed after it.
    eng::EngineSetup setup;
    eng::Engine e;
    eng::installStandardModules(e, setup);
    e.resetScene();
    auto& car = e.scene().createObject("Car");
    car.addComponent<eng::Rigidbody>();
    // Two wheels rather than four, so the count below cannot pass on the default set.
    const glm::vec3 spots[2] = {{-0.8f, 0.4f, 1.3f}, {0.8f, 0.4f, -1.3f}};
    std::vector<eng::WheelCollider*> wheels;
    for (const glm::vec3& p : spots) {
        auto& w = e.scene().createObject("WheelCol", &car.transform());
        w.transform().setLocalPosition(p);
        wheels.push_back(&w.addComponent<eng::WheelCollider>());
    }
    auto& model = car.addComponent<eng::CarModel>();
    ASSERT_EQ(model.wheelCount(), 2u);
    for (int f = 0; f < 5; ++f) e.frame(1.0 / 60);
    for (std::size_t i = 0; i < 2; ++i) {
        glm::vec3 pos;
        glm::quat rot;
        wheels[i]->getWorldPose(pos, rot);
        // Visuals are numbered from zero in the order the colliders were created, so index i pairs
        // both.
        eng::Transform* visual = car.transform().find("Wheel" + std::to_string(i));
        ASSERT_NE(visual, nullptr);
        // Both positions are in world space.
        EXPECT_LT(glm::length(visual->position() - pos), 1e-3f);
        // The cylinder's axis lies along the wheel's axle (the car's X).
        EXPECT_NEAR(std::abs(glm::dot(visual->up(), rot * glm::vec3(1, 0, 0))), 1.0f, 1e-3f);
    }
}

} // namespace
