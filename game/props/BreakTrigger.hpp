#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>
#include <vector>

namespace eng {
class Rigidbody;
}

namespace game {

class CraneOperator;

/// The crane's load: when the object named "char_anim" reaches it, its pieces get rigid
/// bodies and fall (vanishing 7 s later), and the crane's rope is hidden.
class BreakTrigger : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> Body; ///< the pieces
    std::int32_t Mass = 1;
    eng::Ref<CraneOperator> crane;
    eng::Ref<eng::Rigidbody> rb; ///< the last body added; empty until the load breaks

    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<BreakTrigger>& t);
};

} // namespace game
