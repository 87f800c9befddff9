#include "game/Register.hpp"

namespace game {

void registerAudio(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
