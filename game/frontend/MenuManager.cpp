#include "game/frontend/MenuManager.hpp"

namespace game {

void MenuManager::reflect(eng::TypeBuilder<MenuManager>& t) { (void)t; }


} // namespace game
