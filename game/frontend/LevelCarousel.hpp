#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class SwipeCarousel;
}

namespace game {

/// Lays the level tiles out on the swipe carousel.
class LevelCarousel : public eng::Component {
public:
    static inline eng::Ref<LevelCarousel> Instance;
    eng::Ref<eng::SwipeCarousel> swipe;

    static void reflect(eng::TypeBuilder<LevelCarousel>& t);
};

} // namespace game
