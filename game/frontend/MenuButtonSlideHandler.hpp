#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Slides of the menu side buttons.
class MenuButtonSlideHandler : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<MenuButtonSlideHandler>& t);
};

} // namespace game
