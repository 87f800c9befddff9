#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The back-key watcher.
class BackButtonScript : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<BackButtonScript>& t);
};

} // namespace game
