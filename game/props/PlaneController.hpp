#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A plane waiting at the end of a runway: when the player's car arrives, its child
/// "AiCar" starts along its flight path (and its engine sound starts).
class PlaneController : public eng::Component {
public:
    eng::Ref<eng::GameObject> plane; ///< the child "AiCar", found at start

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<PlaneController>& t);
};

} // namespace game
