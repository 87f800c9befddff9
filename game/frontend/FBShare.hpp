#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The share-to-unlock target.
class FBShare : public eng::Component {
public:

    static void reflect(eng::TypeBuilder<FBShare>& t);
};

} // namespace game
