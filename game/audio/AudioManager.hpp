#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The sound on/off button.
class AudioManager : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<AudioManager>& t);
};

} // namespace game
