#include "game/Register.hpp"

namespace game {

void registerFrontend(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
