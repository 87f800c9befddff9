#include "game/frontend/MenuButtonSlideHandler.hpp"

namespace game {

void MenuButtonSlideHandler::reflect(eng::TypeBuilder<MenuButtonSlideHandler>& t) { (void)t; }


} // namespace game
