#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace game {

class BezierPath;

/// Flies its object along a path once `started` is set, facing the way it moves. In the
/// first frame it does not move (the path's end) its parent object is destroyed.
/// `speed` is path segments per second by parameter, world units per second by distance.
class BezierController : public eng::Component {
public:
    eng::Ref<BezierPath> path;
    float speed = 1.0f;
    bool byDist = false;
    float t = 0.0f; ///< progress along the path
    bool started = false;
    glm::vec3 lastpoint{0.0f};

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<BezierController>& t);

private:
    bool ended_ = false;
    bool warnedNoPath_ = false;
};

} // namespace game
