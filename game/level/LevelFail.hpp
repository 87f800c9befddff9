#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A marker some level content carries; it has no behaviour of its own.
class LevelFail : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<LevelFail>&) {}
};

} // namespace game
