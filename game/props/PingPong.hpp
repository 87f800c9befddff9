#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Ease.hpp"

namespace game {

/// Pulses its object between its own size and `X` times as wide, `Y` times as tall (depth
/// unchanged), one way in `time` seconds.
class PingPong : public eng::Component {
public:
    float X = 1.3f;
    float Y = 1.3f;
    float time = 0.3f;
    eng::Ease effectType = eng::Ease::Linear;

    void start() override;

    static void reflect(eng::TypeBuilder<PingPong>& t);
};

} // namespace game
