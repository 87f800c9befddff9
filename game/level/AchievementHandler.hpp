#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The one place achievements are reported. Nothing is stored: a report is made each
/// time its condition is met.
class AchievementHandler : public eng::Component {
public:
    static inline eng::Ref<AchievementHandler> staticscript;

    void ThirdLevelComplete();
    void TwelveLevelsComplete();
    void GameComplete();
    void AllLevelsGoldMedal();
    void LastCarBought();
    void AllCarsBought();
    void SeventhLevelComplete();
    void FirstFail();

    void onEnable() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<AchievementHandler>& t);
};

} // namespace game
