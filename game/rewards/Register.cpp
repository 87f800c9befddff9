/*
 * Adds the ad, video-unlock and daily-bonus component types to the engine's type registry, each
 * under a string equal to its class name.
 */
#include "game/Register.hpp"

#include "game/rewards/AdManager.hpp"
#include "game/rewards/AdServiceBridge.hpp"
#include "game/rewards/DailyBonusScript.hpp"
#include "game/rewards/DailyBonusUIHandler.hpp"
#include "game/rewards/VehicleVideoButton.hpp"
#include "game/rewards/VehicleVideoManager.hpp"
#include "game/rewards/WatchVideoLS.hpp"
#include "game/rewards/WatchVideoLSHandlerNew.hpp"

namespace game {

// The string is given apart from the type, so renaming a class leaves its registered name
// unchanged until the string is edited too.
void registerRewards(eng::TypeRegistry& types) {
    // Advertising and video unlocks
    types.add<AdManager>("AdManager");
    types.add<AdServiceBridge>("AdServiceBridge");
    types.add<VehicleVideoManager>("VehicleVideoManager");
    types.add<VehicleVideoButton>("VehicleVideoButton");
    types.add<WatchVideoLS>("WatchVideoLS");
    types.add<WatchVideoLSHandlerNew>("WatchVideoLSHandlerNew");
    // Daily bonus
    types.add<DailyBonusScript>("DailyBonusScript");
    types.add<DailyBonusUIHandler>("DailyBonusUIHandler");
}

} // namespace game
