#include "game/Register.hpp"

#include "game/ui/UIHandler.hpp"

namespace game {

void registerUi(eng::TypeRegistry& types) {
    types.add<UIHandler>("UIHandler");
}

} // namespace game
