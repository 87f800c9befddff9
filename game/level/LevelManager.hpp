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
    void SendLevelData();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<LevelManager>& t);

private:
    /// The object of the selected level, or nullptr (logged) when there is none.
    eng::GameObject* selectedLevel() const;
};

} // namespace game
