#include "game/frontend/MenuPopUpEffects.hpp"

namespace game {

void MenuPopUpEffects::reflect(eng::TypeBuilder<MenuPopUpEffects>& t) { (void)t; }


} // namespace game
