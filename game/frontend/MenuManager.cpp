/*
 * Times the menu's entrance and exit and leaves the movement itself to other components. start and
 * CallMenuUI both run MenuIn, which reveals the title, slides the bars in and then starts
 * MenuUIBtn, so the pop-up and side buttons follow 1.5 s later. BarOut schedules MenuOut, which
 * sends the pop-up and the side buttons away and leaves the bars where they are. Each of these
 * helpers is looked up when it is needed and skipped when it is missing.
 */
#include "game/frontend/MenuManager.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/MenuButtonSlideHandler.hpp"
#include "game/frontend/MenuPopUpEffects.hpp"
#include "game/ui/SlideUI.hpp"
#include "game/ui/TitleAnimationHandler.hpp"

namespace game {

namespace {
constexpr float kBarTime = 1.0f;
} // namespace

void MenuManager::reflect(eng::TypeBuilder<MenuManager>& t) {
    t.field("script_menuUI", &MenuManager::script_menuUI)
        .field("script_topBar", &MenuManager::script_topBar)
        .field("script_btmBar", &MenuManager::script_btmBar)
        .field("mv_topBarSlide", &MenuManager::mv_topBarSlide)
        .field("mv_btmBarSlide", &MenuManager::mv_btmBarSlide)
        .method<&MenuManager::CallMenuUI>("CallMenuUI")
        .method<&MenuManager::MenuIn>("MenuIn")
        .method<&MenuManager::MenuUIBtn>("MenuUIBtn")
        .method<&MenuManager::BarIn>("BarIn")
        .method<&MenuManager::BarOut>("BarOut")
        .method<&MenuManager::MenuOut>("MenuOut");
}

// The first three keys only; the menu controller next to this one writes the full set.
void MenuManager::onEnable() {
    if (!staticscript) staticscript = this;
    auto& p = eng::prefs();
    using SV = StaticVariables;
    // A key already present keeps its value, so enabling the menu again does not reset the
    // player's levels, money or vehicles.
    if (!p.hasKey(SV::sv_iprefLevels)) p.setInt(SV::sv_iprefLevels, 1);
    if (!p.hasKey(SV::sv_iprefMoneyEarned)) p.setInt(SV::sv_iprefMoneyEarned, 0);
    if (!p.hasKey(SV::sv_prefVehiclesBought)) p.setString(SV::sv_prefVehiclesBought, SavedProgress::kDefaultVehicles);
}

void MenuManager::onDisable() {
    // Only the registered instance clears the slot; a second one, which onEnable did not register,
    // leaves the first in place.
    if (staticscript.get() == this) staticscript.reset();
}

void MenuManager::start() { startSequence(MenuIn(0.0f)); }

void MenuManager::CallMenuUI() { startSequence(MenuIn(0.0f)); }

eng::Sequence MenuManager::MenuIn(float _delay) {
    co_await eng::wait(_delay);
    if (TitleAnimationHandler* title = TitleAnimationHandler::staticscript.get()) title->TitlePieceACall();
    // The bars come in while the title reveals itself: the coins show from the start.
    BarIn();
    // Started as a sequence of its own, so MenuIn ends here and does not wait for the pop-up.
    startSequence(MenuUIBtn(kPopUpDelay));
}

eng::Sequence MenuManager::MenuUIBtn(float _delay) {
    co_await eng::wait(_delay);
    // Switching the object on is what plays the pop-in, through MenuPopUpEffects::onEnable.
    if (MenuPopUpEffects* popup = script_menuUI.get()) popup->gameObject().setActive(true);
    if (MenuButtonSlideHandler* buttons = MenuButtonSlideHandler::staticscript.get())
        buttons->CallMenuButtonSlide(0.3f, 0.9f);
}

void MenuManager::BarIn() {
    if (SlideUI* bar = script_topBar.get()) bar->SetSlideValue(kBarTime, 0.0f, mv_topBarSlide);
    if (SlideUI* bar = script_btmBar.get()) bar->SetSlideValue(kBarTime, 0.0f, mv_btmBarSlide);
}

void MenuManager::BarOut() { invoke(&MenuManager::MenuOut, 0.25f); }

void MenuManager::MenuOut() {
    // The exit ends by switching the pop-up off, so it is started only while the pop-up is
    // showing.
    if (MenuPopUpEffects* popup = script_menuUI.get())
        if (popup->gameObject().activeInHierarchy()) popup->startSequence(popup->OnExitAnimation(0.15f));
    if (MenuButtonSlideHandler* buttons = MenuButtonSlideHandler::staticscript.get())
        buttons->OutMenuButton(0.45f, 0.15f);
}

} // namespace game
