#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Rate and share pop-up buttons.
class RateAndShare : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<RateAndShare>& t);
};

} // namespace game
