#include "game/ui/ButtonClickAnimation.hpp"

#include "engine/ui/Image.hpp"

namespace game {

void ButtonClickAnimation::reflect(eng::TypeBuilder<ButtonClickAnimation>& t) {
    t.field("mImg_overlay", &ButtonClickAnimation::mImg_overlay);
}


} // namespace game
