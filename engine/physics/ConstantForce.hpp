#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace eng {

/// Pushes the Rigidbody on its object before every physics step while enabled.
class ConstantForce final : public Component {
public:
    static void reflect(TypeBuilder<ConstantForce>& t) {
        t.field("force", &ConstantForce::force)
            .field("relativeForce", &ConstantForce::relativeForce)
            .field("torque", &ConstantForce::torque)
            .field("relativeTorque", &ConstantForce::relativeTorque);
    }

    glm::vec3 force{0.0f};          ///< N, world space
    glm::vec3 relativeForce{0.0f};  ///< N, the body's space
    glm::vec3 torque{0.0f};         ///< N·m, world space
    glm::vec3 relativeTorque{0.0f}; ///< N·m, the body's space

    void fixedUpdate() override;
};

} // namespace eng
