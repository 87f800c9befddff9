/*
 * Adds the level components to the type registry, each under a text name equal to its class name.
 * The calls share nothing but the registry passed in, and a class without a line here is not added
 * by this function.
 */
#include "game/Register.hpp"

#include "game/level/AchievementHandler.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/GhostCar.hpp"
#include "game/level/LevelComplete.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/LevelFail.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/level/PathIndicatorTrigger.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/level/RunRecorder.hpp"
#include "game/level/SavePoint.hpp"
#include "game/level/SavePointHandler.hpp"
#include "game/level/SavePoint_GTA.hpp"
#include "game/level/Slowmotion.hpp"
#include "game/level/TutorialHandler.hpp"

namespace game {

// The template argument needs the full class, so a new component takes both its header above and a
// line here. The string is separate from the class name: renaming the class does not change the
// name it is registered under.
void registerLevel(eng::TypeRegistry& types) {
    types.add<LevelData>("LevelData");
    types.add<LevelManager>("LevelManager");
    types.add<GameManager>("GameManager");
    types.add<PlayerManager>("PlayerManager");
    types.add<PathIndicator>("PathIndicator");
    types.add<PathIndicatorTrigger>("PathIndicatorTrigger");
    types.add<CollisionTriggerHandler>("CollisionTriggerHandler");
    types.add<LevelComplete>("LevelComplete");
    types.add<LevelFail>("LevelFail");
    types.add<AchievementHandler>("AchievementHandler");
    types.add<TutorialHandler>("TutorialHandler");
    // No include is named after this class; its declaration arrives through one of the headers
    // above.
    types.add<HelpHandlerS>("HelpHandlerS");
    types.add<SavePointHandler>("SavePointHandler");
    types.add<SavePoint>("SavePoint");
    types.add<SavePoint_GTA>("SavePoint_GTA");
    types.add<Slowmotion>("Slowmotion");
    types.add<RunRecorder>("RunRecorder");
    types.add<GhostCar>("GhostCar");
}

} // namespace game
