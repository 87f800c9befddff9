#include "game/frontend/CarDisplayHandler.hpp"

namespace game {

void CarDisplayHandler::reflect(eng::TypeBuilder<CarDisplayHandler>& t) { (void)t; }


} // namespace game
