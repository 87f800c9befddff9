#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace eng {

template <class T> class TypeBuilder;
class MeshRenderer;
class WheelCollider;

/// A simple composed car drawn from primitives: a body, a cabin, a soft shadow and one
/// wheel for every WheelCollider below the object (four at the body's corners when there
/// are none). Each frame the wheels take their collider's drawn pose, so they steer,
/// spin and ride the suspension. The parts are child objects named "Body", "Cabin",
/// "Shadow" and "Wheel0".. so scenes and code can find and recolour them.
class CarModel : public Component {
public:
    Color bodyColor{0.85f, 0.1f, 0.1f, 1.0f};
    Color cabinColor{0.12f, 0.16f, 0.22f, 1.0f};
    Color wheelColor{0.08f, 0.08f, 0.08f, 1.0f};
    glm::vec3 bodySize{1.8f, 0.6f, 4.2f};
    glm::vec3 bodyCenter{0.0f, 0.55f, 0.0f};
    glm::vec3 cabinSize{1.5f, 0.5f, 2.0f};
    glm::vec3 cabinCenter{0.0f, 1.1f, -0.2f};
    float wheelRadius = 0.0f; ///< 0: each collider's own radius (0.35 without colliders)
    float wheelWidth = 0.3f;
    bool shadow = true;

    static void reflect(TypeBuilder<CarModel>& t);

    MeshRenderer* body() const;
    MeshRenderer* cabin() const;
    std::size_t wheelCount() const { return wheels_.size(); }

    void awake() override;
    void lateUpdate() override;

private:
    struct Wheel {
        Ref<WheelCollider> collider;
        Ref<GameObject> visual;
    };
    std::vector<Wheel> wheels_;
    Ref<MeshRenderer> body_, cabin_;
};

} // namespace eng
