#include "game/frontend/LevelCarousel.hpp"

namespace game {

void LevelCarousel::reflect(eng::TypeBuilder<LevelCarousel>& t) { (void)t; }


} // namespace game
