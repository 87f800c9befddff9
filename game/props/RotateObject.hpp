#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Either spins its object about one of its own axes (`speed` degrees per frame), or
/// swings it like a pendulum `pendulum_dist` degrees either side of its start angle, one
/// way in `pendumum_time` seconds.
class RotateObject : public eng::Component {
public:
    enum class Typee { Rotation = 0, Pendulum = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };

    Typee r_type = Typee::Rotation;
    RotationAxis axis = RotationAxis::Z;
    float pendulum_dist = 1.0f; ///< degrees
    float pendumum_time = 1.0f; ///< seconds one way
    float speed = 0.0f;         ///< degrees per frame

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<RotateObject>& t);
};

} // namespace game
