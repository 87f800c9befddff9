#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace game {

/// A stack of barrels held still until the player's car arrives; then they fall and roll
/// under physics.
class BarrelController : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> allBarrels; ///< each with a rigid body

    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<BarrelController>& t);
};

} // namespace game
