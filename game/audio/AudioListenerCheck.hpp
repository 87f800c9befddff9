#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Re-applies the sound switch when the scene's listener comes up.
class AudioListenerCheck : public eng::Component {
public:
    void onEnable() override;

    static void reflect(eng::TypeBuilder<AudioListenerCheck>& t);
};

} // namespace game
