#include "game/Register.hpp"

namespace game {

void registerLevel(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
