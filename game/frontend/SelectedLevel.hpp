#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class TextMesh;
}

namespace game {

/// One level tile of the carousel: takes its level number from its object's name
/// ("Level_12"), is tappable when the level's unlock flag is set, pops in, and starts its
/// level when tapped.
class SelectedLevel : public eng::Component {
public:
    int CurrentLevel = 0;
    bool isClicked = false;
    std::string Temporary;                 ///< the flag string last read
    eng::Ref<eng::GameObject> VideoButton; ///< the tile's watch-videos overlay; optional
    eng::Ref<eng::TextMesh> mtext_levelNumber;
    eng::Ref<eng::GameObject> mg_lock; ///< shown while the level cannot be started
    /// The level's best result, one star each: lit in `mc_starWon`, else `mc_starMissing`.
    /// Text draws over the tile whichever way the tile is turned.
    std::vector<eng::Ref<eng::TextMesh>> mtext_stars;
    eng::Color mc_starWon{1.0f, 0.78f, 0.2f, 1.0f};
    eng::Color mc_starMissing{0.1f, 0.2f, 0.4f, 0.55f};
    /// The level's best time under its stars ("Best 1:05.3"); hidden until it has one.
    eng::Ref<eng::TextMesh> mtext_best;

    void ValidationOfUnlock();
    void UnLockThisLevel();
    int CurrentLevelIs() const { return CurrentLevel; }
    /// Shows the lock (and hides the stars) while the level is above the player's progress.
    void ShowLocked(bool locked);

    /// The number after the first "_" of a tile's name; none when there is no "_" or the
    /// piece after it is not a whole decimal number.
    static std::optional<int> LevelOfName(std::string_view name);

    void start() override;
    void onTap() override;

    static void reflect(eng::TypeBuilder<SelectedLevel>& t);

private:
    void ShowStars();
    void ShowBest();
    void RefreshCollider();
    bool locked_ = false;
};

} // namespace game
