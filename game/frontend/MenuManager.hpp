#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The title sequence and menu pop-up at start-up.
class MenuManager : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<MenuManager>& t);
};

} // namespace game
