#include "game/Register.hpp"

namespace game {

void registerProps(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
