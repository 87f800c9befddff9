/*
 * Writes one log line for each achievement reported and offers a single enabled instance to
 * callers through staticscript. The reports keep no state, so a caller that reports twice gets two
 * lines.
 */
#include "game/level/AchievementHandler.hpp"

#include "engine/support/Log.hpp"

namespace game {

void AchievementHandler::reflect(eng::TypeBuilder<AchievementHandler>& t) {
    t.method<&AchievementHandler::ThirdLevelComplete>("ThirdLevelComplete")
        .method<&AchievementHandler::TwelveLevelsComplete>("TwelveLevelsComplete")
        .method<&AchievementHandler::GameComplete>("GameComplete")
        .method<&AchievementHandler::AllLevelsGoldMedal>("AllLevelsGoldMedal")
        .method<&AchievementHandler::LastCarBought>("LastCarBought")
        .method<&AchievementHandler::AllCarsBought>("AllCarsBought")
        .method<&AchievementHandler::SeventhLevelComplete>("SeventhLevelComplete")
        .method<&AchievementHandler::FirstFail>("FirstFail");
}

// The first instance enabled keeps the slot; a later one leaves it alone.
void AchievementHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

// Only the holder empties the slot, so disabling a spare instance does not cut callers off.
// Afterwards the slot stays empty until some instance is enabled again.
void AchievementHandler::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void AchievementHandler::ThirdLevelComplete() { eng::logInfo("3rd Level done"); }
void AchievementHandler::TwelveLevelsComplete() { eng::logInfo("12 Levels done"); }
void AchievementHandler::GameComplete() { eng::logInfo("GameComplete"); }
void AchievementHandler::AllLevelsGoldMedal() { eng::logInfo("All Levels Gold Medal"); }
void AchievementHandler::LastCarBought() { eng::logInfo("Last Car Bought"); }
void AchievementHandler::AllCarsBought() { eng::logInfo("All Cars Bought"); }
void AchievementHandler::SeventhLevelComplete() { eng::logInfo("7th level Done"); }
void AchievementHandler::FirstFail() { eng::logInfo("First Fail In Game"); }

} // namespace game
