#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The menu pop-up and its exit.
class MenuPopUpEffects : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<MenuPopUpEffects>& t);
};

} // namespace game
