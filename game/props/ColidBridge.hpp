#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace game {

/// A floating bridge section: it sinks under the player's car (gravity on, lift off) down
/// to `max_down`, floats back up on its constant force once anything leaves it, and is put
/// back exactly where it started two seconds after each leave. Needs a rigid body and a
/// constant force on its own object.
class ColidBridge : public eng::Component {
public:
    float max_down = 0.0f;      ///< lowest height (world y)
    glm::vec3 initialPos{0.0f}; ///< set at start
    float pz_iniziale = 0.0f;   ///< resting height, set at start

    void ResetPosition();

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    /// Cars heavy enough that the section must weigh more under them.
    static bool IsHeavyCar(int car);

    static void reflect(eng::TypeBuilder<ColidBridge>& t);
};

} // namespace game
