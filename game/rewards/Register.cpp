#include "game/Register.hpp"

namespace game {

void registerRewards(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
