#include "game/frontend/SelectedLevel.hpp"

namespace game {

void SelectedLevel::reflect(eng::TypeBuilder<SelectedLevel>& t) { (void)t; }


} // namespace game
