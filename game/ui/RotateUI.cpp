#include "game/ui/RotateUI.hpp"

namespace game {

void RotateUI::reflect(eng::TypeBuilder<RotateUI>& t) { (void)t; }


} // namespace game
