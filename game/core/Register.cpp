#include "game/Register.hpp"

namespace game {

void registerCore(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
