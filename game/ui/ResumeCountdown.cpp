// The suspend of a level and the 3-2-1 back. While suspended the engine's clock is held:
// every-frame hooks still run (with a deltaTime of 0), so this component counts with the
// frame's real time, and it snaps the pause panel in and out instead of animating it,
// since the panel's motions run on the held clock.
#include "game/ui/ResumeCountdown.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/PausePanelTween.hpp"
#include "game/ui/UIHandler.hpp"

#include <cmath>

namespace game {

namespace {
constexpr int kCountFrom = 3;
}

void ResumeCountdown::reflect(eng::TypeBuilder<ResumeCountdown>& t) {
    t.field("mg_count", &ResumeCountdown::mg_count)
        .field("mtext_count", &ResumeCountdown::mtext_count)
        .field("mf_stepSeconds", &ResumeCountdown::mf_stepSeconds)
        .method<&ResumeCountdown::Suspend>("Suspend");
}

void ResumeCountdown::onEnable() {
    if (!Instance) Instance = this;
}

void ResumeCountdown::onDisable() {
    // Leaving the level from the suspended panel (Retry, Home) lets the clock run again:
    // the loading scene waits on it.
    release();
    if (Instance.get() == this) Instance.reset();
}

bool ResumeCountdown::inPlay() const {
    return StaticVariables::enum_GameState == e_GameState::Gameplay && UIHandler::staticscript;
}

void ResumeCountdown::update() {
    eng::Engine& e = engine();
    if (!e.focused()) {
        if (counting_) backToPanel();
        else if (!suspended_ && inPlay()) Suspend();
        return;
    }
    if (!counting_) return;
    left_ -= e.time().unscaledDeltaTime;
    if (left_ <= 1e-9) finish();
    else showNumber();
}

void ResumeCountdown::Suspend() {
    if (suspended_) return;
    suspended_ = true;
    engine().setClockHeld(true);
    if (PlayerManager* player = PlayerManager::staticscript.get()) player->StopCar();
    if (UIHandler* ui = UIHandler::staticscript.get()) {
        ui->stopAllSequences(); // the steps of a pause or resume in motion: the panel is placed now
        if (ui->mg_playArea) ui->mg_playArea->setActive(false);
        if (ui->mg_pauseUI) ui->mg_pauseUI->setActive(true);
    }
    if (PausePanelTween* panel = PausePanelTween::staticscript.get()) panel->ShowAtOnce();
    else StaticVariables::enum_MenuState = e_MenuState::Pause;
    if (GameManager* gm = GameManager::staticscript.get())
        if (eng::Image* help = gm->helpImage.get()) help->setEnabled(false);
    // Nothing is lost if the player never comes back.
    eng::prefs().flushNow();
    eng::logInfo("game suspended: the countdown is held");
}

bool ResumeCountdown::Intercepts(const std::string& _command) {
    if (!suspended_) return false;
    if (_command == "Resume") {
        if (!counting_) beginCount();
        return true;
    }
    if (_command == "Pause") {
        if (counting_) backToPanel();
        return true;
    }
    return false;
}

int ResumeCountdown::shownNumber() const {
    if (!counting_) return 0;
    const double step = mf_stepSeconds > 0.0f ? mf_stepSeconds : 1.0;
    return std::clamp(static_cast<int>(std::ceil(left_ / step - 1e-9)), 1, kCountFrom);
}

void ResumeCountdown::beginCount() {
    counting_ = true;
    left_ = kCountFrom * static_cast<double>(mf_stepSeconds > 0.0f ? mf_stepSeconds : 1.0f);
    if (PausePanelTween* panel = PausePanelTween::staticscript.get()) panel->HideAtOnce();
    if (UIHandler* ui = UIHandler::staticscript.get())
        if (ui->mg_pauseUI) ui->mg_pauseUI->setActive(false);
    if (mg_count) mg_count->setActive(true);
    showNumber();
    eng::logInfo("resume count {}", kCountFrom);
}

void ResumeCountdown::showNumber() {
    const int n = shownNumber();
    eng::Text* label = mtext_count.get();
    const std::string digit = std::to_string(n);
    if (!label || label->text == digit) return;
    label->text = digit;
}

void ResumeCountdown::backToPanel() {
    counting_ = false;
    if (mg_count) mg_count->setActive(false);
    if (UIHandler* ui = UIHandler::staticscript.get())
        if (ui->mg_pauseUI) ui->mg_pauseUI->setActive(true);
    if (PausePanelTween* panel = PausePanelTween::staticscript.get()) panel->ShowAtOnce();
    eng::logInfo("resume count stopped: the game stays suspended");
}

void ResumeCountdown::finish() {
    counting_ = false;
    if (mg_count) mg_count->setActive(false);
    StaticVariables::enum_MenuState = e_MenuState::Gameplay;
    if (UIHandler* ui = UIHandler::staticscript.get())
        if (ui->mg_playArea) ui->mg_playArea->setActive(true);
    if (GameManager* gm = GameManager::staticscript.get())
        if (eng::Image* fade = gm->fadeImage.get()) fade->setEnabled(false);
    release();
    if (PlayerManager* player = PlayerManager::staticscript.get()) player->StartCar();
    eng::logInfo("resume count done: the car is yours");
}

void ResumeCountdown::release() {
    if (!suspended_) return;
    suspended_ = false;
    counting_ = false;
    if (eng::Engine* e = eng::Engine::currentOrNull()) e->setClockHeld(false);
}

} // namespace game
