#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// On the player car: knows whether the car stands inside a parking spot's trigger.
class CollisionTriggerHandler : public eng::Component {
public:
    bool mb_inParkZone = false;

    bool ParkCheck() const { return mb_inParkZone; }

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<CollisionTriggerHandler>& t);
};

} // namespace game
