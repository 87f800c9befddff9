#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A rotation motion for a widget.
class RotateUI : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<RotateUI>& t);
};

} // namespace game
