#include "game/ui/TitleAnimationHandler.hpp"

namespace game {

void TitleAnimationHandler::reflect(eng::TypeBuilder<TitleAnimationHandler>& t) { (void)t; }


} // namespace game
