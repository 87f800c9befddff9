#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Traffic that ends the run: touching the player's car plays the crash sound and, a
/// second later, asks the level for its pre-fail pop-up. Every contact asks on its own.
class AiDestroyer : public eng::Component {
public:
    void CallPreGameFailPopUp();

    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<AiDestroyer>& t);
};

} // namespace game
