#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The title reveal on the main menu.
class TitleAnimationHandler : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<TitleAnimationHandler>& t);
};

} // namespace game
