#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The press effect of an animated button.
class ButtonClickAnimation : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<ButtonClickAnimation>& t);
};

} // namespace game
