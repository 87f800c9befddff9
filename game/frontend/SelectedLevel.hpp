#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// One level tile.
class SelectedLevel : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<SelectedLevel>& t);
};

} // namespace game
