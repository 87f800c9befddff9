#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace eng {
class SwipeCarousel;
} // namespace eng

namespace game {

/// Lays the level tiles out on the swipe carousel every frame, dims the tiles of levels
/// the player cannot start yet, and tells the screen controller when the player swiped.
class LevelCarousel : public eng::Component {
public:
    static inline eng::Ref<LevelCarousel> Instance;

    eng::Ref<eng::SwipeCarousel> swipe;        ///< the one on this object when left empty
    std::vector<eng::Ref<eng::Transform>> obj; ///< the tiles, tile i shows level i + 1
    float minXPos = 0.0f;
    float maxXPos = 0.0f;
    glm::vec3 mv_lastPosi{0.0f}; ///< the first tile's world position while no finger is down
    /// The watch-video buttons of tiles this many steps or fewer from the centre are
    /// revealed (through the watch-video handler); 0 reveals none.
    float mf_videoRevealSteps = 0.0f;

    /// How far (world units) the row must move under a finger to count as a swipe.
    static constexpr float kSwipeDistance = 0.15f;
    /// The colour of a tile whose level is above the player's progress.
    static constexpr eng::Color kLockedColour{1.0f, 1.0f, 1.0f, 0.3f};

    struct TilePose {
        glm::vec3 position;
        glm::vec3 euler; ///< degrees
        glm::vec3 scale;
    };
    /// The local pose of a tile `d` steps from the carousel's position (d = index - position).
    TilePose TileLayout(float d) const;
    static glm::vec3 TileScale() { return {16.0f / 12.0f, 16.0f / 12.0f, 16.0f}; }

    /// Dims (and locks) the tiles of levels above `progress`; the others get their own
    /// colour back.
    void DimLockedTiles(int progress);

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<LevelCarousel>& t);

private:
    void ConfigureSwipe();
    int maxIndex() const;
    float span_ = 0.0f;
    float stepFactor_ = 0.0f;
    glm::vec2 configuredFor_{0.0f}; ///< the screen size the swipe's step width was set for
    int dimmedFor_ = 0;             ///< the progress the tiles last show
    std::vector<eng::Color> ownColour_;
    std::vector<bool> revealed_; ///< tiles whose watch-video button has been revealed
};

} // namespace game
