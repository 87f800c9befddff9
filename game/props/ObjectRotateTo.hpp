#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Spins its object about its own axes at a steady rate in degrees per second.
class ObjectRotateTo : public eng::Component {
public:
    float xSpeed = 0.0f;
    float ySpeed = 0.0f;
    float zSpeed = 0.0f;

    void update() override;

    static void reflect(eng::TypeBuilder<ObjectRotateTo>& t);
};

} // namespace game
