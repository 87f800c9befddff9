#include "game/Register.hpp"

#include "game/ui/ButtonClickAnimation.hpp"
#include "game/ui/RotateUI.hpp"
#include "game/ui/ScaleFonts.hpp"
#include "game/ui/SlideUI.hpp"
#include "game/ui/TitleAnimationHandler.hpp"
#include "game/ui/UIHandler.hpp"

namespace game {

void registerUi(eng::TypeRegistry& types) {
    types.add<UIHandler>("UIHandler");
    types.add<ButtonClickAnimation>("ButtonClickAnimation");
    types.add<SlideUI>("SlideUI");
    types.add<RotateUI>("RotateUI");
    types.add<ScaleFonts>("ScaleFonts");
    types.add<TitleAnimationHandler>("TitleAnimationHandler");
}

} // namespace game
