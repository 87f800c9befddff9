#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace game {

/// A trigger volume on the route: the first time the car passes, it becomes the point a
/// resume puts the car back to, at the height the car had when it passed.
class SavePoint : public eng::Component {
public:
    bool hasEntered = true; ///< the save point can still fire
    glm::vec3 YDisplacementCompensation{0.0f};

    void DisableText();

    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<SavePoint>& t);
};

} // namespace game
