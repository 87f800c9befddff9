#pragma once

// A parking-lot scene for the vehicle tests and the physics benchmark: the content's test
// car on wide ground with a trailer hitched behind it, loose boxes ahead and, if asked,
// trigger volumes along the way.
#include "engine/io/Content.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/vehicle/VehicleController.hpp"

#include <glm/vec3.hpp>

#include <fstream>
#include <optional>
#include <string>

namespace test {

struct TrailerYardLayout {
    /// Boxes in rows of `columns`: box i at firstBox + (i % columns) * columnStep +
    /// (i / columns) * rowStep.
    int boxes = 0;
    int columns = 1;
    glm::vec3 firstBox{0.0f};
    glm::vec3 columnStep{0.0f};
    glm::vec3 rowStep{0.0f};
    float boxMass = 20.0f;
    int gates = 0;                        ///< trigger volumes, alternately left and right of the car's way
    std::optional<float> trailerYawLimit; ///< degrees either way; the joint's own when unset
};

/// Builds the yard in a fresh scene of `e`, an engine with its types registered and physics
/// installed, and returns the car (the keyboard does not drive it).
inline eng::VehicleController& buildTrailerYard(eng::Engine& e, const TrailerYardLayout& layout) {
    using namespace eng;
    std::ifstream in(std::string(PARKADE_CONTENT_DIR) + "/prefabs/TestCar.json");
    e.content().addPrefab("TestCar", nlohmann::json::parse(in));
    e.resetScene();
    GameObject& ground = e.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    GameObject* car = e.instantiate("TestCar");
    car->transform().setPosition({0, 0.1f, 0});
    auto* vc = car->getComponent<VehicleController>();
    vc->keyboardInput = false;
    GameObject& trailer = e.createObject("Trailer");
    trailer.transform().setPosition({0, 0.8f, -4.6f});
    trailer.addComponent<BoxCollider>().setSize({1.8f, 1.0f, 2.4f});
    trailer.addComponent<Rigidbody>().setMass(250);
    auto& joint = trailer.addComponent<ConfigurableJoint>();
    joint.setConnectedBody(car->getComponent<Rigidbody>());
    joint.setAnchor({0, -0.2f, 1.9f});
    joint.setAngularXMotion(JointMotion::Limited);
    joint.setAngularYMotion(JointMotion::Limited);
    if (layout.trailerYawLimit) joint.setAngularYLimit(*layout.trailerYawLimit);
    for (int i = 0; i < layout.boxes; ++i) {
        GameObject& b = e.createObject("Box");
        b.transform().setPosition(layout.firstBox + static_cast<float>(i % layout.columns) * layout.columnStep +
                                  static_cast<float>(i / layout.columns) * layout.rowStep);
        b.addComponent<BoxCollider>();
        b.addComponent<Rigidbody>().setMass(layout.boxMass);
    }
    for (int i = 0; i < layout.gates; ++i) {
        GameObject& t = e.createObject("Gate");
        t.transform().setPosition({static_cast<float>(i % 2) * 6.0f - 3.0f, 1.0f, 4.0f + static_cast<float>(i) * 3.0f});
        auto& c = t.addComponent<BoxCollider>();
        c.setSize({4, 2, 1});
        c.setIsTrigger(true);
    }
    return *vc;
}

} // namespace test
