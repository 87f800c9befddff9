#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>

namespace game {

/// Text scaling hook; changes nothing. Labels keep the size the scene gives them, and the
/// canvas scales them with the screen.
class ScaleFonts : public eng::Component {
public:
    glm::vec2 offset{0.0f, 0.0f};
    float ratio = 10.0f;

    static void reflect(eng::TypeBuilder<ScaleFonts>& t);
};

} // namespace game
