#include "game/ui/ScaleFonts.hpp"

namespace game {

void ScaleFonts::reflect(eng::TypeBuilder<ScaleFonts>& t) { (void)t; }


} // namespace game
