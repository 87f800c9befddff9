#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Tween.hpp"

#include <cstdint>

namespace game {

/// A helicopter that lifts off when the player's car arrives: it rises straight up to the
/// world height `moveY` over `moveTime` seconds.
class ChopperGoUp : public eng::Component {
public:
    eng::Ref<eng::GameObject> plane; ///< the helicopter
    std::int32_t moveY = 20;
    float moveTime = 10.0f;

    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<ChopperGoUp>& t);

private:
    eng::Tween lift_;
};

} // namespace game
