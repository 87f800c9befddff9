/*
 * Turns an object named like "Level_12" into a working level tile. ValidationOfUnlock, run by
 * start and again by UnLockThisLevel, reads the number, plays the pop, sets the collider by the
 * stored unlock flag and fills in the stars and best time. ShowLocked keeps a separate state,
 * locked_, which decides whether stars and time are visible and does not touch the stored flag.
 * onTap checks the player's progress itself before it hands over to LevelSelectionManager.
 */
#include "game/frontend/SelectedLevel.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/level/BestTimes.hpp"

#include <charconv>

namespace game {

void SelectedLevel::reflect(eng::TypeBuilder<SelectedLevel>& t) {
    t.field("VideoButton", &SelectedLevel::VideoButton)
        .field("mtext_levelNumber", &SelectedLevel::mtext_levelNumber)
        .field("mg_lock", &SelectedLevel::mg_lock)
        .field("mtext_stars", &SelectedLevel::mtext_stars)
        .field("mc_starWon", &SelectedLevel::mc_starWon)
        .field("mc_starMissing", &SelectedLevel::mc_starMissing)
        .field("mtext_best", &SelectedLevel::mtext_best)
        .method<&SelectedLevel::ValidationOfUnlock>("ValidationOfUnlock")
        .method<&SelectedLevel::UnLockThisLevel>("UnLockThisLevel")
        .method<&SelectedLevel::ShowLocked>("ShowLocked");
}

std::optional<int> SelectedLevel::LevelOfName(std::string_view name) {
    const std::size_t cut = name.find('_');
    if (cut == std::string_view::npos) return std::nullopt;
    std::string_view piece = name.substr(cut + 1);
    // Without a second "_" find gives npos and the whole piece stays; "Level_12_b" is cut to "12".
    piece = piece.substr(0, piece.find('_'));
    int level = 0;
    const char* end = piece.data() + piece.size();
    const auto [at, error] = std::from_chars(piece.data(), end, level);
    // "Level_12b" stops at the "b", so `at` is not `end` and there is no number. A number too big
    // for an int is turned down through `error`.
    if (piece.empty() || error != std::errc{} || at != end) return std::nullopt;
    return level;
}

void SelectedLevel::start() { ValidationOfUnlock(); }

void SelectedLevel::ValidationOfUnlock() {
    const std::optional<int> level = LevelOfName(gameObject().name());
    if (!level) {
        eng::logError("level tile \"{}\" has no level number after \"_\"; it is left as laid out", gameObject().name());
        // CurrentLevel is still 0 on a tile that never had a number, and onTap refuses 0.
        return;
    }
    CurrentLevel = *level;
    if (eng::TextMesh* number = mtext_levelNumber.get()) number->text = std::to_string(CurrentLevel);

    // The pop: from nothing across to the layout's size, after a short pause.
    eng::Transform& t = transform();
    const glm::vec3 size = LevelCarousel::TileScale();
    // A call through UnLockThisLevel may find the first pop still running; it is stopped so that
    // the new one has the scale to itself.
    eng::tween::kill(t);
    t.setLocalScale({0.0f, 0.0f, t.localScale().z});
    eng::tween::scaleXY(t, {size.x, size.y}, 0.5f)
        .setDelay(0.2f)
        .setEase(eng::Ease::OutBack)
        .onComplete([self = eng::Ref<SelectedLevel>(this)] {
            // The tile may be gone by the time the pop ends, 0.7 s after it was set up, hence the
            // Ref and this test.
            if (self) self->RefreshCollider();
        });

    auto& prefs = eng::prefs();
    Temporary = prefs.getString(StaticVariables::sv_LevelSelectionArray);
    // A flag beyond the end of the stored string reads as locked.
    const int at = CurrentLevel - 1;
    // Level 12 reads character 11. A level of 0 or below makes `at` negative, which is tested
    // before the cast could turn it into a huge index.
    const bool flag =
        at >= 0 && static_cast<std::size_t>(at) < Temporary.size() && Temporary[static_cast<std::size_t>(at)] == '1';
    eng::BoxCollider* box = gameObject().getComponent<eng::BoxCollider>();
    if (flag) {
        if (eng::GameObject* video = VideoButton.get()) video->setActive(false);
        if (box) box->setEnabled(true);
        // The stored level is never lowered here: tile 5 leaves a stored 8 alone but lifts a
        // stored 3 to 5.
        if (CurrentLevel >= prefs.getInt(StaticVariables::sv_iprefLevels))
            prefs.setInt(StaticVariables::sv_iprefLevels, CurrentLevel);
    } else if (box) {
        box->setEnabled(false);
    }
    ShowStars();
}

// A collider takes its object's scale when it is built: build it again at the full size.
void SelectedLevel::RefreshCollider() {
    if (eng::BoxCollider* box = gameObject().getComponent<eng::BoxCollider>(); box && box->enabled())
        box->setSize(box->size());
}

void SelectedLevel::ShowStars() {
    const int stars = SavedProgress::ReadStars(CurrentLevel);
    for (std::size_t i = 0; i < mtext_stars.size(); ++i) {
        eng::TextMesh* star = mtext_stars[i].get();
        if (!star) continue;
        // With 2 stars, indices 0 and 1 are lit and index 2 is not.
        star->color = static_cast<int>(i) < stars ? mc_starWon : mc_starMissing;
        star->gameObject().setActive(!locked_);
    }
    ShowBest();
}

void SelectedLevel::ShowBest() {
    eng::TextMesh* best = mtext_best.get();
    if (!best) return;
    // A locked tile gets no label, so its text is hidden by the same line that hides it for a
    // level without a best time.
    const std::optional<std::string> label = locked_ ? std::nullopt : BestTimes::LabelOf(CurrentLevel);
    if (label) best->text = *label;
    best->gameObject().setActive(label.has_value());
}

void SelectedLevel::ShowLocked(bool locked) {
    // Set before ShowBest runs, which reads it.
    locked_ = locked;
    if (eng::GameObject* lock = mg_lock.get()) lock->setActive(locked);
    // A level the player can start needs no videos.
    if (eng::GameObject* video = VideoButton.get(); video && !locked) video->setActive(false);
    for (const auto& star : mtext_stars)
        if (eng::TextMesh* s = star.get()) s->gameObject().setActive(!locked);
    ShowBest();
}

void SelectedLevel::onTap() {
    isClicked = true;
    // A tile without a level number, or of a level no level start accepts, starts nothing.
    if (CurrentLevel < 1 || CurrentLevel > LevelSelectionManager::kLastLevel) return;
    // The collider follows the unlock flag while this asks for the stored progress, so a tile can
    // take the tap and still not start.
    if (SavedProgress::ReadProgress() < CurrentLevel) {
        eng::logInfo("level {} is locked", CurrentLevel);
        return;
    }
    // Set before ThemeLoad is called, so the choice is in place when the screen goes on.
    StaticVariables::sv_iInitialLevel = CurrentLevel;
    if (LevelSelectionManager* screen = LevelSelectionManager::staticscript.get()) screen->ThemeLoad();
}

void SelectedLevel::UnLockThisLevel() {
    auto& prefs = eng::prefs();
    if (prefs.getInt(StaticVariables::sv_iprefLevels) < CurrentLevel)
        prefs.setInt(StaticVariables::sv_iprefLevels, CurrentLevel);
    // Runs the whole check again: the flag string is read afresh and the pop plays once more.
    ValidationOfUnlock();
}

} // namespace game
