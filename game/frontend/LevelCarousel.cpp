// The row of tiles follows the carousel's smoothed position v: tile i stands d = i - v steps
// from the centre, fanned about y and set a little back the nearer it is to the centre. A
// swipe is told from a tap by how far the first tile moved while a finger was down.

#include "game/frontend/LevelCarousel.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/SwipeCarousel.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/frontend/SelectedLevel.hpp"
#include "game/rewards/WatchVideoLSHandlerNew.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void LevelCarousel::reflect(eng::TypeBuilder<LevelCarousel>& t) {
    t.field("swipe", &LevelCarousel::swipe)
        .field("obj", &LevelCarousel::obj)
        .field("minXPos", &LevelCarousel::minXPos)
        .field("maxXPos", &LevelCarousel::maxXPos)
        .field("mf_videoRevealSteps", &LevelCarousel::mf_videoRevealSteps);
}

void LevelCarousel::onEnable() {
    if (!Instance) Instance = this;
}

void LevelCarousel::onDisable() {
    if (Instance.get() == this) Instance.reset();
}

int LevelCarousel::maxIndex() const { return std::max(0, static_cast<int>(obj.size()) - 1); }

void LevelCarousel::start() {
    span_ = maxXPos - minXPos;
    if (!swipe) swipe = gameObject().getComponent<eng::SwipeCarousel>();
    if (eng::SwipeCarousel* s = swipe.get()) {
        ConfigureSwipe();
        s->currentIndex = 0;
        s->startIndex = 0;
        s->setup();
    } else {
        eng::logError("level carousel \"{}\": no swipe carousel, the tiles stay put", gameObject().name());
    }
    stepFactor_ = maxIndex() > 0 ? 1.0f / static_cast<float>(maxIndex()) : 0.0f;

    ownColour_.clear();
    for (const auto& tile : obj) {
        eng::SpriteRenderer* sprite = tile ? tile->gameObject().getComponent<eng::SpriteRenderer>() : nullptr;
        ownColour_.push_back(sprite ? sprite->color : eng::Color::white());
    }
    auto& prefs = eng::prefs();
    int progress = prefs.getInt(StaticVariables::sv_iprefLevels);
    if (progress <= 0) {
        eng::logWarning("level progress {} is below the first level; set to 1", progress);
        progress = 1;
        prefs.setInt(StaticVariables::sv_iprefLevels, progress);
    }
    DimLockedTiles(progress);
}

// Dragging anywhere on the screen moves the row; a whole screen's width of drag crosses
// every tile. Kept in step with the screen when it turns or resizes.
void LevelCarousel::ConfigureSwipe() {
    eng::SwipeCarousel* s = swipe.get();
    const glm::vec2 screen = engine().input().screenSize();
    if (!s || screen == configuredFor_) return;
    configuredFor_ = screen;
    s->dragArea = {0.0f, 0.0f, screen.x, screen.y};
    s->edgeTaps = false;
    s->maxIndex = maxIndex();
    const int width = static_cast<int>(screen.x);
    s->stepWidth = static_cast<float>(maxIndex() > 0 ? width / maxIndex() : width);
}

LevelCarousel::TilePose LevelCarousel::TileLayout(float d) const {
    TilePose p;
    p.position = {minXPos + span_ * stepFactor_ * d - 1.0f, 0.4f, 0.005f * (110.0f - std::min(std::abs(d), 3.0f))};
    p.euler = {0.0f, -20.0f * d, 0.0f};
    p.scale = TileScale();
    return p;
}

void LevelCarousel::DimLockedTiles(int progress) {
    dimmedFor_ = progress;
    for (std::size_t i = 0; i < obj.size(); ++i) {
        eng::Transform* tile = obj[i].get();
        if (!tile) continue;
        const bool locked = static_cast<long long>(i) >= progress;
        if (auto* sprite = tile->gameObject().getComponent<eng::SpriteRenderer>())
            sprite->color = locked ? kLockedColour : (i < ownColour_.size() ? ownColour_[i] : sprite->color);
        if (auto* level = tile->gameObject().getComponent<SelectedLevel>()) level->ShowLocked(locked);
    }
}

void LevelCarousel::update() {
    eng::SwipeCarousel* s = swipe.get();
    if (!s || obj.empty()) return;
    ConfigureSwipe();

    const float v = s->smoothedPosition();
    eng::TweenModule* tweens = eng::TweenModule::current();
    WatchVideoLSHandlerNew* videos = WatchVideoLSHandlerNew::_instance.get();
    revealed_.resize(obj.size(), false);
    for (std::size_t i = 0; i < obj.size(); ++i) {
        eng::Transform* tile = obj[i].get();
        if (!tile) continue;
        const float d = static_cast<float>(i) - v;
        // A tile coming into view shows its watch-video button (button i for tile i).
        if (videos && !revealed_[i] && mf_videoRevealSteps > 0.0f && std::abs(d) <= mf_videoRevealSteps) {
            revealed_[i] = true;
            videos->SwitchMasterInt(2 * (static_cast<int>(i) + 1));
        }
        const TilePose pose = TileLayout(d);
        tile->setLocalPosition(pose.position);
        tile->setLocalEulerAngles(pose.euler);
        // A tile popping in keeps the scale of its pop.
        if (!tweens || !tweens->isTweening(*tile)) tile->setLocalScale(pose.scale);
    }

    // Tiles unlocked while the screen shows (a video unlock, a tile's own flag) light up.
    const int progress = SavedProgress::ReadProgress();
    if (progress != dimmedFor_) DimLockedTiles(progress);

    eng::Transform* first = obj.front().get();
    if (!first) return;
    const glm::vec3 at = first->position();
    if (!s->fingerDown()) mv_lastPosi = at;
    const float dist = glm::distance(at, mv_lastPosi);
    LevelSelectionManager* screen = LevelSelectionManager::staticscript.get();
    if (!screen) return;
    if (dist > kSwipeDistance) screen->mb_userLevelSwipe = true;
    else if (screen->mb_userLevelSwipe) screen->MedalDisplay();
}

} // namespace game
