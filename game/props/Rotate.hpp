#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace game {

/// Spins its object about its own axes by `speed` degrees every frame (so the rate follows
/// the frame rate).
class Rotate : public eng::Component {
public:
    glm::vec3 speed{0.0f}; ///< degrees per frame about own x, y, z

    void update() override;

    static void reflect(eng::TypeBuilder<Rotate>& t);
};

} // namespace game
