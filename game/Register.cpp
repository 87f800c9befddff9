/*
 * Passes one type registry through the registration function of each subsystem in turn, core first
 * and rewards last.
 */
#include "game/Register.hpp"

namespace game {

void registerAll(eng::TypeRegistry& types) {
    registerCore(types);
    registerLevel(types);
    registerVehicle(types);
    registerProps(types);
    registerAudio(types);
    registerFrontend(types);
    registerUi(types);
    registerRewards(types);
}

} // namespace game
