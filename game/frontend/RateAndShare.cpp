/*
 * Logs which of the four share and rate buttons was pressed, matching the name exactly and with
 * case, and does nothing else with the input.
 */
#include "game/frontend/RateAndShare.hpp"

#include "engine/support/Log.hpp"

namespace game {

void RateAndShare::reflect(eng::TypeBuilder<RateAndShare>& t) {
    t.method<&RateAndShare::InputRecieved>("InputRecieved");
}

void RateAndShare::InputRecieved(std::string inputName) {
    if (inputName == "ShareClose") eng::logInfo("share close");
    else if (inputName == "Share") eng::logInfo("share click");
    else if (inputName == "RateClose") eng::logInfo("rate close");
    else if (inputName == "Rate") eng::logInfo("rate click");
    // An absent or unknown name: nothing.
}

} // namespace game
