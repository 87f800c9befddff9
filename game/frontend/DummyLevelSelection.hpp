#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace eng {
class Button;
class Text;
} // namespace eng

namespace game {

/// The truck theme's level selector: a panel of the level-selection screen with one button
/// per truck level. Levels beyond the player's truck progress stay locked; an open level
/// is played in "Game_Theme_2", and the theme is remembered so that "Retry" replays it there.
class DummyLevelSelection : public eng::Component {
public:
    eng::Ref<eng::GameObject> mg_panel;                 ///< the selector's panel; hidden until opened
    std::vector<eng::Ref<eng::Button>> mg_levelButtons; ///< entry n - 1 starts truck level n
    std::vector<eng::Ref<eng::GameObject>> mg_locks;    ///< entry n - 1 shows while level n is locked
    /// Entry n - 1 holds level n's three star images, lit ("star") for each best star won.
    std::vector<eng::Ref<eng::GameObject>> mg_stars;
    /// Entry n - 1 shows level n's best time ("Best 1:05.3"); hidden while the level is
    /// locked or was never won.
    std::vector<eng::Ref<eng::Text>> mtext_bests;

    /// Starts truck level `levelNumber` (1 to 3) when it is open; a locked or unknown level
    /// is logged and nothing happens.
    void LevelSelected(int levelNumber);
    void OpenPanel();
    void ClosePanel();
    /// Locks the buttons beyond the player's truck progress and shows each level's stars
    /// and best time.
    void UpdateLocks();

    void start() override;

    static void reflect(eng::TypeBuilder<DummyLevelSelection>& t);
};

} // namespace game
