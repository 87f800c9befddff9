/*
 * Hands a tap on a showroom button to the current video manager as a counter number; with no
 * manager set, the tap is only logged.
 */
#include "game/rewards/VehicleVideoButton.hpp"

#include "engine/support/Log.hpp"
#include "game/rewards/VehicleVideoManager.hpp"

namespace game {

void VehicleVideoButton::reflect(eng::TypeBuilder<VehicleVideoButton>& t) {
    t.field("mi_videoNumber", &VehicleVideoButton::mi_videoNumber).field("mt_car", &VehicleVideoButton::mt_car);
}

void VehicleVideoButton::onTap() {
    if (VehicleVideoManager* manager = VehicleVideoManager::_instance.get()) manager->WatchVideo(mi_videoNumber);
    else eng::logError("watch-video button {}: no video counters in this scene", mi_videoNumber);
}

} // namespace game
