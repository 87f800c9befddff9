#include "game/Register.hpp"

namespace game {

void registerUi(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
