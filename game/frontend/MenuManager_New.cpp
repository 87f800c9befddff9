/*
 * Runs the main menu page, its settings and about panels, the coin label and the unsaved-session
 * notice. StaticVariables::enum_MenuState ties the steps together: it is None while the settings
 * panel moves, Settings once it stands and Menu once it is gone. Opening goes through SettingsIn
 * and showSettings, closing through SettingsOut and SettingsGone, and both take mf_settingsTime
 * for the slide and the dimmer's fade. awake has to read the dimmer's alpha before the first
 * opening, because showSettings overwrites it. AddCoins is static and works without a menu in the
 * scene.
 */
#include "game/frontend/MenuManager_New.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/ui/Notice.hpp"
#include "game/ui/SlideUI.hpp"
#include "game/ui/UIHandler.hpp"

namespace game {

namespace {
constexpr float kAboutPopTime = 0.25f;
} // namespace

void MenuManager_New::reflect(eng::TypeBuilder<MenuManager_New>& t) {
    t.field("MenuPage", &MenuManager_New::MenuPage)
        .field("b_about", &MenuManager_New::b_about)
        .field("mg_settingsUI", &MenuManager_New::mg_settingsUI)
        .field("script_settingsPanel", &MenuManager_New::script_settingsPanel)
        .field("mv_settingPanelSlide", &MenuManager_New::mv_settingPanelSlide)
        .field("mv_settingPanelOut", &MenuManager_New::mv_settingPanelOut)
        .field("mImg_alpha", &MenuManager_New::mImg_alpha)
        .field("mg_aboutInfo", &MenuManager_New::mg_aboutInfo)
        .field("mf_settingsTime", &MenuManager_New::mf_settingsTime)
        .field("mtext_coins", &MenuManager_New::mtext_coins)
        .field("mg_message", &MenuManager_New::mg_message)
        .field("mtext_message", &MenuManager_New::mtext_message)
        .method<&MenuManager_New::MenuIn>("MenuIn")
        .method<&MenuManager_New::CallMenuUI>("CallMenuUI")
        .method<&MenuManager_New::MenuOut>("MenuOut")
        .method<&MenuManager_New::SettingsIn>("SettingsIn")
        .method<&MenuManager_New::SettingsOut>("SettingsOut")
        .method<&MenuManager_New::AboutInfoIn>("AboutInfoIn")
        .method<&MenuManager_New::AboutInfoOut>("AboutInfoOut")
        .method<&MenuManager_New::UpdateMoneyText>("UpdateMoneyText");
}

// A slow motion left running by a level does not carry over into the menu.
void MenuManager_New::awake() {
    engine().time().timeScale = 1.0f;
    if (eng::Image* dim = mImg_alpha.get()) dimAlpha_ = dim->color.a;
}

void MenuManager_New::onEnable() {
    if (!staticscript) staticscript = this;
}

void MenuManager_New::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void MenuManager_New::start() {
    // The about flag follows the panel, so the first "About" never lands on a closed one.
    if (mg_aboutInfo) b_about = mg_aboutInfo->activeSelf();
    // Comes before the label is filled, so that on a first start the balance is read with the
    // defaults in place.
    SavedProgress::CreateDefaults();
    UpdateMoneyText();
    StaticVariables::enum_MenuState = e_MenuState::Menu;
    startSequence(MenuIn(0.0f));
    // Scale 0 is the notice's hidden state; TellUnsaved brings it up later if there is something
    // to tell.
    if (mg_message) mg_message->transform().setLocalScale(glm::vec3(0.0f));
    // Each access state other than Saving leads to the notice. MenuIn above has no delay, so the
    // page is up well before this second has passed.
    if (eng::prefs().access() != eng::PreferenceStore::Access::Saving) startSequence(TellUnsaved(1.0f));
}

// Once the menu has come in, so the player sees it.
eng::Sequence MenuManager_New::TellUnsaved(float _delay) {
    co_await eng::wait(_delay);
    eng::logWarning("menu: told the player this session is not saved ({})", eng::prefs().problem());
    ShowNotice(mg_message.get(), mtext_message.get(), kUnsavedMessage);
}

eng::Sequence MenuManager_New::MenuIn(float _delay) {
    co_await eng::wait(_delay);
    CallMenuUI();
}

void MenuManager_New::CallMenuUI() {
    if (MenuPage) MenuPage->setActive(true);
}

void MenuManager_New::MenuOut() {
    if (MenuPage) MenuPage->setActive(false);
}

// Runs as a sequence of the dispatcher's object: after each wait the menu is looked up
// afresh rather than trusted to be alive.
eng::Sequence MenuManager_New::SettingsIn(float _delay) {
    StaticVariables::enum_MenuState = e_MenuState::None; // no second press while the panel comes
    co_await eng::wait(_delay);
    MenuManager_New* menu = staticscript.get();
    if (!menu) {
        // With no menu to open, the lock set above is undone, or the state would stay None.
        StaticVariables::enum_MenuState = e_MenuState::Menu;
        co_return;
    }
    menu->showSettings();
    // showSettings only starts the slide, so the same time is waited out before the state says
    // Settings.
    co_await eng::wait(menu->mf_settingsTime);
    if (staticscript) StaticVariables::enum_MenuState = e_MenuState::Settings;
}

void MenuManager_New::showSettings() {
    if (mg_settingsUI) mg_settingsUI->setActive(true);
    // An about panel whose flag says closed is switched off, so that flag and object agree when
    // the settings open.
    if (mg_aboutInfo && !b_about) mg_aboutInfo->setActive(false);
    if (SlideUI* panel = script_settingsPanel.get()) {
        // The panel is put at its off-screen rest first, which gives the slide the same starting
        // point wherever the panel was left.
        panel->MoveCanvasElement(glm::vec2(mv_settingPanelOut));
        panel->SetSlideValue(mf_settingsTime, 0.0f, mv_settingPanelSlide);
    }
    if (eng::Image* dim = mImg_alpha.get()) {
        // A fade from an earlier closing may still be running and would write the same alpha as
        // the new one.
        eng::tween::kill(*dim);
        dim->setAlpha(0.0f);
        eng::tween::alpha(*dim, dimAlpha_, mf_settingsTime).setEase(eng::Ease::Linear);
    }
}

void MenuManager_New::SettingsOut() {
    // Done before the panel leaves, so b_about is false the next time the settings open.
    if (b_about) AboutInfoOut();
    StaticVariables::enum_MenuState = e_MenuState::None;
    if (SlideUI* panel = script_settingsPanel.get()) panel->SetSlideValue(mf_settingsTime, 0.0f, mv_settingPanelOut);
    if (eng::Image* dim = mImg_alpha.get()) {
        eng::tween::kill(*dim);
        // No starting alpha is set here, unlike in showSettings: the fade goes on from whatever
        // the dimmer has, even halfway through an opening.
        eng::tween::alpha(*dim, 0.0f, mf_settingsTime).setEase(eng::Ease::Linear);
    }
    // The pop-up is switched off only after the slide's full time; doing it here would cut the
    // slide and the fade short.
    startSequence(SettingsGone(mf_settingsTime));
}

eng::Sequence MenuManager_New::SettingsGone(float _delay) {
    co_await eng::wait(_delay);
    if (mg_settingsUI) mg_settingsUI->setActive(false);
    StaticVariables::enum_MenuState = e_MenuState::Menu;
}

void MenuManager_New::AboutInfoIn() {
    // The flag is set even when there is no about panel; SettingsOut then clears it again through
    // AboutInfoOut.
    b_about = true;
    eng::GameObject* about = mg_aboutInfo.get();
    if (!about) return;
    about->setActive(true);
    // With the old tween stopped, a repeated call restarts the pop from 0.8 and no two tweens
    // write one scale.
    eng::tween::kill(about->transform());
    about->transform().setLocalScale(glm::vec3(0.8f, 0.8f, 1.0f));
    eng::tween::scaleXY(about->transform(), glm::vec2(1.0f), kAboutPopTime).setEase(eng::Ease::OutBack);
}

void MenuManager_New::AboutInfoOut() {
    b_about = false;
    if (eng::GameObject* about = mg_aboutInfo.get()) about->setActive(false);
}

void MenuManager_New::AddCoins(int addCoins) {
    // Stored first, since the menu's label is filled from the stored balance and not from
    // addCoins.
    SavedProgress::AddCoins(addCoins);
    // One screen is refreshed per call, the first one registered in the order car selection, level
    // selection, UIHandler, menu. With both a car selection and a menu registered, only the car
    // selection is told.
    if (CarSelectionUIHandler* cars = CarSelectionUIHandler::staticscript.get()) {
        eng::logInfo("in carselection");
        cars->UpdateMoneyText();
    } else if (LevelSelectionManager* levels = LevelSelectionManager::staticscript.get()) {
        eng::logInfo("in levelselection");
        levels->UpdateMoneyText();
    } else if (UIHandler* ui = UIHandler::staticscript.get()) {
        eng::logInfo("in levelcomplete");
        ui->UpdateCashText();
    } else if (MenuManager_New* menu = staticscript.get()) {
        // The menu's own balance (a bonus paid on the menu) is the last place to look.
        eng::logInfo("in menu");
        menu->UpdateMoneyText();
    }
}

void MenuManager_New::UpdateMoneyText() {
    // The balance is read from storage on each call and no copy is kept, so a caller only has to
    // call this after a change.
    if (mtext_coins) mtext_coins->text = std::to_string(SavedProgress::ReadCoins());
}

} // namespace game
