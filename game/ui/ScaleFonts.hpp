#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Text scaling hook; changes nothing.
class ScaleFonts : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<ScaleFonts>& t);
};

} // namespace game
