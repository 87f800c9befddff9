/*
 * Runs the level-selection screen around the level centred on the carousel. Starting it checks the
 * save, slides the widgets in and scales the level UI up; when that tween ends, StateSet shows the
 * first medal and sets the menu state to LevelSelection. From then on LevelCarousel raises
 * mb_userLevelSwipe during a drag and calls MedalDisplay once the row is back at rest. Coins and
 * the play button are polled every frame, while ThemeLoad passes the chosen theme and level on
 * through StaticVariables.
 */
#include "game/frontend/LevelSelectionManager.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SwipeCarousel.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/ui/Notice.hpp"
#include "game/ui/SlideUI.hpp"

#include <algorithm>

namespace game {

namespace {
using SV = StaticVariables;

// Every widget takes one second to slide; only the delay differs. A widget that is not assigned is
// skipped.
void slide(const eng::Ref<SlideUI>& widget, glm::vec2 to, float delay) {
    if (SlideUI* s = widget.get()) s->SetSlideValue(1.0f, delay, glm::vec3(to, 0.0f));
}

int progress() { return SavedProgress::ReadProgress(); }
} // namespace

// The scale tweens name "StateSet" as text, so renaming that method means changing those strings
// too.
void LevelSelectionManager::reflect(eng::TypeBuilder<LevelSelectionManager>& t) {
    t.field("script_back", &LevelSelectionManager::script_back)
        .field("mv_backPosi", &LevelSelectionManager::mv_backPosi)
        .field("script_watchVideo", &LevelSelectionManager::script_watchVideo)
        .field("m_watchVideoBtnPos", &LevelSelectionManager::m_watchVideoBtnPos)
        .field("script_more", &LevelSelectionManager::script_more)
        .field("mv_morePosi", &LevelSelectionManager::mv_morePosi)
        .field("script_select", &LevelSelectionManager::script_select)
        .field("mv_selectPosi", &LevelSelectionManager::mv_selectPosi)
        .field("script_panel", &LevelSelectionManager::script_panel)
        .field("mv_panelPosi", &LevelSelectionManager::mv_panelPosi)
        .field("mg_levelSelectionParent", &LevelSelectionManager::mg_levelSelectionParent)
        .field("mImg_badge", &LevelSelectionManager::mImg_badge)
        .field("sprite_bronze", &LevelSelectionManager::sprite_bronze)
        .field("sprite_silver", &LevelSelectionManager::sprite_silver)
        .field("sprite_gold", &LevelSelectionManager::sprite_gold)
        .field("mtext_playerMoney", &LevelSelectionManager::mtext_playerMoney)
        .field("mg_message", &LevelSelectionManager::mg_message)
        .field("mtext_message", &LevelSelectionManager::mtext_message)
        .method<&LevelSelectionManager::ThemeLoad>("ThemeLoad")
        .method<&LevelSelectionManager::UpdateMoneyText>("UpdateMoneyText")
        .method<&LevelSelectionManager::MedalDisplay>("MedalDisplay")
        .method<&LevelSelectionManager::UiAllIn>("UiAllIn")
        .method<&LevelSelectionManager::UiAllOut>("UiAllOut")
        .method<&LevelSelectionManager::StateSet>("StateSet")
        .method<&LevelSelectionManager::InitialCheck>("InitialCheck")
        .method<&LevelSelectionManager::BadgeEffect>("BadgeEffect");
}

void LevelSelectionManager::onEnable() {
    // The first enabled instance holds the shared reference. A second one does not replace it, and
    // onDisable clears it only for the instance that holds it.
    if (!staticscript) staticscript = this;
}

void LevelSelectionManager::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void LevelSelectionManager::start() {
    eng::logInfo("{}levels:::{}", progress(), eng::prefs().getString(SV::sv_LevelSelectionArray));
    CheckSavedProgress();
    SV::mCurrentScene = e_SCENE_STATE::LevelSelection;
    startSequence(UiAllIn(0.5f));
    if (SoundManager* sound = SoundManager::staticscript.get()) sound->LevelSelectionPage();
    if (eng::GameObject* box = mg_message.get()) box->transform().setLocalScale(glm::vec3(0.0f));
}

void LevelSelectionManager::update() {
    // Polling means that coins or levels gained while the screen is up appear on the next frame,
    // without anyone having to notify it.
    UpdateMoneyText();
    RefreshPlayButton();
}

// The stored values are shown as safely as they can be and never rewritten here, so a
// save that another version of the game wrote keeps everything it holds.
void LevelSelectionManager::CheckSavedProgress() {
    auto& prefs = eng::prefs();
    SavedProgress::ReadProgress(); // logs a progress out of range
    const std::string flags = prefs.getString(SV::sv_LevelSelectionArray);
    if (flags.size() < static_cast<std::size_t>(kLevelCount))
        eng::logInfo("level flags \"{}\" cover {} of {} levels; the others read as locked", flags, flags.size(),
                     kLevelCount);
    std::string odd;
    // Positions are reported as level numbers, counted from 1: in "1x0" the odd flag is at index
    // 1, so level 2 is listed. Flags past the last carousel level are not examined.
    for (std::size_t i = 0; i < flags.size() && i < static_cast<std::size_t>(kLevelCount); ++i)
        if (flags[i] != '0' && flags[i] != '1') odd += (odd.empty() ? "" : ", ") + std::to_string(i + 1);
    if (!odd.empty())
        eng::logWarning("level flags \"{}\": levels {} are neither 0 nor 1 and read as locked", flags, odd);
    for (int level = 1; level <= kLevelCount; ++level) SavedProgress::ReadStars(level); // logs stars out of range
}

// With the 0.5 s delay that start passes, the panel moves at about 0.3 s, back and watch-video at
// 0.95 s, more and play at 1.1 s. The level UI begins to grow at 0.75 s and StateSet follows when
// its one-second tween ends.
eng::Sequence LevelSelectionManager::UiAllIn(float delay) {
    slide(script_panel, mv_panelPosi, 0.3f);
    co_await eng::wait(delay);
    slide(script_back, mv_backPosi, 0.45f);
    slide(script_watchVideo, m_watchVideoBtnPos, 0.45f);
    slide(script_more, mv_morePosi, 0.6f);
    slide(script_select, mv_selectPosi, 0.6f);
    co_await eng::wait(0.25f);
    if (eng::GameObject* parent = mg_levelSelectionParent.get()) {
        // OutBack overshoots, so the level UI swells slightly past full size before it settles at
        // 1.
        eng::tween::scale(parent->transform(), glm::vec3(1.0f), 1.0f)
            .setEase(eng::Ease::OutBack)
            .onComplete(*this, "StateSet");
    } else {
        StateSet(); // nothing to scale in: the screen is ready at once
    }
    // The carousel glides to the highest unlocked level.
    if (LevelCarousel* carousel = LevelCarousel::Instance.get())
        if (eng::SwipeCarousel* swipe = carousel->swipe.get())
            swipe->currentIndex = std::clamp(progress() - 1, 0, kLevelCount - 1);
}

void LevelSelectionManager::UiAllOut() {
    eng::logInfo("out");
    if (eng::GameObject* parent = mg_levelSelectionParent.get()) {
        eng::tween::scale(parent->transform(), glm::vec3(0.0f), 1.0f)
            .setEase(eng::Ease::OutBack)
            .onComplete(*this, "StateSet");
    } else {
        StateSet();
    }
}

// The medal is set up before the menu state changes. Leaving None is also what lets the truck
// selector's OpenPanel and LevelSelected respond.
void LevelSelectionManager::StateSet() {
    if (LevelSelectionManager* screen = staticscript.get()) screen->InitialCheck();
    SV::enum_MenuState = e_MenuState::LevelSelection;
}

int LevelSelectionManager::CentredLevel() const {
    const LevelCarousel* carousel = LevelCarousel::Instance.get();
    const eng::SwipeCarousel* swipe = carousel ? carousel->swipe.get() : nullptr;
    // Carousel indices count from 0 and levels from 1, so index 4 is level 5. Callers treat the 0
    // returned without a carousel as "no level" and leave their widgets alone.
    return swipe ? swipe->currentIndex + 1 : 0;
}

// The pointer refers to a member of this component, so use it at once and do not keep it beyond
// the component's life.
const std::string* LevelSelectionManager::MedalSprite(int stars) const {
    switch (stars) {
    case 3: return &sprite_gold;
    case 2: return &sprite_silver;
    case 1: return &sprite_bronze;
    default: return nullptr;
    }
}

void LevelSelectionManager::InitialCheck() {
    const int level = CentredLevel();
    if (level < 1) return;
    const int stars = SavedProgress::ReadStars(level);
    const std::string* sprite = MedalSprite(stars);
    if (!sprite) return; // no medal: the badge stays as laid out
    static constexpr const char* kNames[] = {"Bronze", "Silver", "Gold"};
    // The index stays within 0 to 2 because MedalSprite has already turned away every count but 1,
    // 2 and 3; 2 stars give "Silver".
    eng::logInfo("{}", kNames[stars - 1]);
    if (eng::Image* badge = mImg_badge.get()) badge->sprite = *sprite;
    BadgeEffect();
}

void LevelSelectionManager::BadgeEffect() {
    eng::Image* badge = mImg_badge.get();
    if (!badge) return;
    eng::Transform& t = badge->gameObject().transform();
    // Ends a scale tween still running on the badge, so that two tweens do not drive the same
    // scale.
    eng::tween::kill(t);
    eng::tween::scale(t, glm::vec3(1.0f), 1.0f).setEase(eng::Ease::OutBounce);
}

void LevelSelectionManager::MedalDisplay() {
    // LevelCarousel calls this on each frame where the flag is set and the row is within swipe
    // distance of its resting place. Clearing the flag first makes the badge animate once per
    // swipe instead of restarting every frame.
    if (!mb_userLevelSwipe) return;
    mb_userLevelSwipe = false;
    eng::Image* badge = mImg_badge.get();
    if (!badge) return;
    eng::Transform& t = badge->gameObject().transform();
    eng::tween::kill(t);
    // Shrunk before the stars are looked up, so a level without a medal shows no badge instead of
    // the previous level's. It also lets BadgeEffect bounce the new medal up from nothing.
    t.setLocalScale(glm::vec3(0.0f));
    const int level = CentredLevel();
    const std::string* sprite = level >= 1 ? MedalSprite(SavedProgress::ReadStars(level)) : nullptr;
    if (!sprite) return;
    badge->sprite = *sprite;
    BadgeEffect();
}

// The play button starts the centred level only when the player's progress reaches it; it
// shows that by looking disabled while the centred level is locked.
void LevelSelectionManager::RefreshPlayButton() {
    SlideUI* select = script_select.get();
    const int level = CentredLevel();
    if (!select || level < 1) return;
    // Progress is the highest open level: at 5, levels 1 to 5 can start and level 6 dims the
    // button.
    const bool startable = progress() >= level;
    if (eng::Button* button = select->gameObject().getComponent<eng::Button>()) button->interactable = startable;
    if (eng::CanvasGroup* group = select->gameObject().getComponent<eng::CanvasGroup>())
        group->alpha = startable ? 1.0f : 0.45f;
}

void LevelSelectionManager::ThemeLoad() {
    const int level = SV::sv_iInitialLevel;
    // An initial level from 1 to 25 selects theme 1 and that level. Outside that range, the theme
    // and level already held in StaticVariables stay as they are.
    if (level >= 1 && level <= kLastLevel) {
        SV::sv_iThemeNumber = 1;
        SV::sv_ilevelSelected = level;
    }
    // A theme number other than 1 or 2 loads nothing, and the screen stays up.
    if (SV::sv_iThemeNumber == 1) UIInputHandler::LoadThroughLoadingScene(engine(), "Game_Theme_1");
    else if (SV::sv_iThemeNumber == 2) UIInputHandler::LoadThroughLoadingScene(engine(), "Game_Theme_2");
}

void LevelSelectionManager::ShowMessage(const std::string& text) {
    ShowNotice(mg_message.get(), mtext_message.get(), text);
}

void LevelSelectionManager::UpdateMoneyText() {
    if (eng::Text* money = mtext_playerMoney.get()) money->text = std::to_string(SavedProgress::ReadCoins());
}

} // namespace game
