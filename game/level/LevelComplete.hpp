#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A finish line: the car entering it wins the level two seconds later (if it is still
/// being played then).
class LevelComplete : public eng::Component {
public:
    static constexpr float kDelay = 2.0f;

    void LevelCompleteM();
    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<LevelComplete>& t);
};

} // namespace game
