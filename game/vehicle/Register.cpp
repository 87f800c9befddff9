#include "game/Register.hpp"

namespace game {

void registerVehicle(eng::TypeRegistry& types) {
    (void)types;
}

} // namespace game
