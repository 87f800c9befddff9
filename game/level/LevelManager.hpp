#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace game {

/// Switches on the level the player picked and hands it to the level lifecycle.
class LevelManager : public eng::Component {
public:
    static inline eng::Ref<LevelManager> staticscript;
    std::vector<eng::Ref<eng::GameObject>> mg_levelDataArray; ///< entry n - 1 is level n

    void ActivateLevel();
    /// Hands the selected level to the level lifecycle; a level that cannot be played (no
    /// level object, or one that fails LevelData::CheckPlayable) is logged and the player
    /// is sent back to the menu instead.
    void SendLevelData();
    /// `--check-content`: every entry of mg_levelDataArray is a level object with a LevelData.
    void CheckLevels(eng::CheckReport& report) const;

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<LevelManager>& t);

private:
    /// The object of the selected level, or nullptr (logged) when there is none.
    eng::GameObject* selectedLevel() const;
    /// Leaves a level that cannot be played: the menu, or the loss panel where the build has
    /// no loading scene.
    void refuseLevel();
};

} // namespace game
