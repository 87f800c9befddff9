#include "game/frontend/RateAndShare.hpp"

namespace game {

void RateAndShare::reflect(eng::TypeBuilder<RateAndShare>& t) { (void)t; }


} // namespace game
