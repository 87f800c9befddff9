#include "game/frontend/FBShare.hpp"

namespace game {

void FBShare::reflect(eng::TypeBuilder<FBShare>& t) { (void)t; }


} // namespace game
