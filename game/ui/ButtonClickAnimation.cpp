#include "game/ui/ButtonClickAnimation.hpp"

namespace game {

void ButtonClickAnimation::reflect(eng::TypeBuilder<ButtonClickAnimation>& t) { (void)t; }


} // namespace game
