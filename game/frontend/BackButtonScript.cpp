#include "game/frontend/BackButtonScript.hpp"

namespace game {

void BackButtonScript::reflect(eng::TypeBuilder<BackButtonScript>& t) { (void)t; }


} // namespace game
