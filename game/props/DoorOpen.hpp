#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A pair of doors that open when the player's car arrives: each door's animator is kept
/// disabled in the scene and enabled here, which plays its opening animation.
class DoorOpen : public eng::Component {
public:
    eng::Ref<eng::GameObject> door1;
    eng::Ref<eng::GameObject> door2;

    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<DoorOpen>& t);
};

} // namespace game
