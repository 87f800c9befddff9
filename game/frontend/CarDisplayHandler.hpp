#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A showroom car's arrival effect.
class CarDisplayHandler : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<CarDisplayHandler>& t);
};

} // namespace game
