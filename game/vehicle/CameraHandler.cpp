#include "game/vehicle/CameraHandler.hpp"

namespace game {

void CameraHandler::reflect(eng::TypeBuilder<CameraHandler>& t) { (void)t; }

void CameraHandler::NextCar() {
}

void CameraHandler::PrevCar() {
}

int CameraHandler::CarSelected() {
    return mi_carIndex;
}

} // namespace game
