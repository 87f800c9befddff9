#include "game/frontend/CarSelectionUIHandler.hpp"

namespace game {

void CarSelectionUIHandler::reflect(eng::TypeBuilder<CarSelectionUIHandler>& t) { (void)t; }

void CarSelectionUIHandler::BuyVehicle(int index) {
    (void)index;
}
void CarSelectionUIHandler::UpdateMoneyText() {}

} // namespace game
