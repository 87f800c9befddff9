#include "game/ui/UIHandler.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/LevelFailTween.hpp"
#include "game/ui/LevelWinTween.hpp"
#include "game/ui/PausePanelTween.hpp"
#include "game/vehicle/CameraTouchMovementControl.hpp"

#include <cmath>

namespace game {

void UIHandler::reflect(eng::TypeBuilder<UIHandler>& t) {
    t.field("mg_playArea", &UIHandler::mg_playArea, eng::required)
        .field("mg_levelFailUI", &UIHandler::mg_levelFailUI)
        .field("mg_levelCompleteUI", &UIHandler::mg_levelCompleteUI)
        .field("mg_pauseUI", &UIHandler::mg_pauseUI)
        .field("mg_parkBetterUI", &UIHandler::mg_parkBetterUI)
        .field("mtext_warningText", &UIHandler::mtext_warningText)
        .field("mtext_cashEarned", &UIHandler::mtext_cashEarned)
        .field("mtext_playerMoney", &UIHandler::mtext_playerMoney)
        .field("mtext_failReason", &UIHandler::mtext_failReason)
        .method<&UIHandler::LevelCompleteUI>("LevelCompleteUI")
        .method<&UIHandler::LevelFailUI>("LevelFailUI")
        .method<&UIHandler::ParkBetterMessageIn>("ParkBetterMessageIn")
        .method<&UIHandler::ParkBetterMessageOut>("ParkBetterMessageOut")
        .method<&UIHandler::ShowCashText>("ShowCashText")
        .method<&UIHandler::UpdateCashText>("UpdateCashText")
        .method<&UIHandler::PauseUI>("PauseUI")
        .method<&UIHandler::ResumeUI>("ResumeUI")
        .method<&UIHandler::PauseFalseDelay>("PauseFalseDelay")
        .method<&UIHandler::ControlTrueDelay>("ControlTrueDelay")
        .method<&UIHandler::LevelFailDelay>("LevelFailDelay");
}

int UIHandler::CoinAward(int level, int stars) {
    static constexpr float kRate[] = {125.0f, 275.0f, 425.0f};
    if (stars < 1 || stars > 3) return 0;
    return static_cast<int>(static_cast<float>(level) * kRate[stars - 1]) + 500;
}

std::string UIHandler::FailReason() {
    const GameManager* gm = GameManager::staticscript.get();
    const LevelData* level = gm ? gm->script_levelData.get() : nullptr;
    const bool timed = level && level->enum_missionType == e_MissionType::TimerBased;
    return timed && gm->mf_remainingTime <= 0.0f ? "Time's up" : "Crashed";
}

void UIHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void UIHandler::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void UIHandler::LevelCompleteUI(int _starValue) {
    if (PlayerManager::staticscript) PlayerManager::staticscript->StopCar();
    clearPlayBehindResult();
    if (mg_levelCompleteUI) mg_levelCompleteUI->setActive(true);
    else eng::logError("No win panel in this scene");
    if (_starValue >= 1 && _starValue <= 3) _cashValue = CoinAward(StaticVariables::sv_ilevelSelected, _starValue);
    // Paid at once, before any animation: leaving the scene early keeps the coins.
    SavedProgress::AddCoins(_cashValue);
    CashTextTween(_cashValue);
    startSequence(LevelWinDelay(_starValue, kResultShowDelay));
}

void UIHandler::CashTextTween(int _value) {
    eng::tween::value(*this, 0.0f, static_cast<float>(_value), 0.5f)
        .setDelay(3.0f)
        .setEase(eng::Ease::Linear)
        .onUpdate([self = eng::Ref<UIHandler>(this)](float v) {
            if (self) self->ShowCashText(static_cast<int>(std::lround(v)));
        });
}

void UIHandler::ShowCashText(int _value) {
    eng::logInfo("earning");
    if (mtext_cashEarned) mtext_cashEarned->text = std::to_string(_value);
    UpdateCashText();
}

void UIHandler::UpdateCashText() {
    if (mtext_playerMoney) mtext_playerMoney->text = std::to_string(SavedProgress::ReadCoins());
}

// The play area goes too, so the driving controls do not stay bright behind the panel.
void UIHandler::LevelFailUI() {
    if (GameManager* gm = GameManager::staticscript.get())
        if (gm->mg_preLevelFailUI) gm->mg_preLevelFailUI->setActive(false);
    clearPlayBehindResult();
    if (mtext_failReason) mtext_failReason->text = FailReason();
    if (mg_levelFailUI) mg_levelFailUI->setActive(true);
    else eng::logError("No loss panel in this scene");
    startSequence(LevelFailDelay(kResultShowDelay));
}

void UIHandler::clearPlayBehindResult() {
    resultShown_ = true;
    if (mg_playArea) mg_playArea->setActive(false);
    if (mg_pauseUI) mg_pauseUI->setActive(false);
    if (GameManager* gm = GameManager::staticscript.get())
        if (eng::Text* timer = gm->mtext_timer.get()) {
            eng::Transform* display = timer->transform().parent();
            (display ? display->gameObject() : timer->gameObject()).setActive(false);
        }
    if (eng::GameObject* popup = mg_parkBetterUI.get()) {
        eng::tween::kill(*popup);
        popup->transform().setLocalScale(glm::vec3(0.0f));
    }
    // Behind a result panel the camera circles the car by itself.
    if (CameraTouchMovementControl* orbit = CameraTouchMovementControl::Instance.get()) orbit->LevelFailRoateCam = true;
}

// Pausing takes only the controls away (the caller stops the car): the countdown keeps
// running behind the pause panel.
void UIHandler::PauseUI() {
    if (mg_playArea) mg_playArea->setActive(false);
    if (mg_pauseUI) mg_pauseUI->setActive(true);
    if (PausePanelTween* panel = PausePanelTween::staticscript.get()) {
        panel->Fade(0.0f, 0.75f);
        startSequence(panel->SlideInPanelIn(0.15f));
    } else {
        eng::logWarning("The pause panel has no motions: it shows as laid out");
    }
    if (GameManager* gm = GameManager::staticscript.get())
        if (eng::Image* help = gm->helpImage.get()) help->setEnabled(false);
}

void UIHandler::ResumeUI() {
    eng::logInfo("ui resume");
    if (GameManager* gm = GameManager::staticscript.get())
        if (eng::Image* fade = gm->fadeImage.get()) fade->setEnabled(false);
    if (PausePanelTween* panel = PausePanelTween::staticscript.get()) {
        panel->Fade(0.75f, 0.0f);
        startSequence(panel->SlideInPanelOut(0.15f));
    }
    // Steps still pending from an earlier resume are not cancelled by a new pause.
    startSequence(PauseFalseDelay(1.0f));
    startSequence(ControlTrueDelay(1.25f));
}

eng::Sequence UIHandler::PauseFalseDelay(float _delay) {
    co_await eng::wait(_delay);
    if (mg_pauseUI) mg_pauseUI->setActive(false);
}

// A level won or lost in the meantime keeps its controls hidden: the pause button would
// stand over the result panel and do nothing.
eng::Sequence UIHandler::ControlTrueDelay(float _delay) {
    co_await eng::wait(_delay);
    if (mg_playArea && !resultShown_) mg_playArea->setActive(true);
}

// The result panels' shows start a moment after the panels come on.
eng::Sequence UIHandler::LevelWinDelay(int _starValue, float _delay) {
    co_await eng::wait(_delay);
    eng::logInfo("Level won with {} stars", _starValue);
    if (SoundManager* sound = SoundManager::staticscript.get()) {
        sound->StopIngameSound();
        sound->LevelWin();
    }
    LevelWinTween* panel = LevelWinTween::staticscript.get();
    if (!panel) {
        eng::logWarning("The win panel has no motions: it shows as laid out");
        co_return;
    }
    panel->Fade(0.0f, 0.75f);
    startSequence(panel->SlideInPanel(0.15f));
    startSequence(panel->Badge(_starValue, 1.5f));
}

eng::Sequence UIHandler::LevelFailDelay(float _delay) {
    co_await eng::wait(_delay);
    eng::logInfo("Level lost");
    if (SoundManager* sound = SoundManager::staticscript.get()) sound->LevelFail();
    LevelFailTween* panel = LevelFailTween::staticscript.get();
    if (!panel) {
        eng::logWarning("The loss panel has no motions: it shows as laid out");
        co_return;
    }
    panel->Fade(0.0f, 0.75f);
    startSequence(panel->SlideInPanel(0.15f));
}

void UIHandler::ParkBetterMessageIn(std::string _warning) {
    if (mtext_warningText) mtext_warningText->text = _warning;
    eng::GameObject* popup = mg_parkBetterUI.get();
    if (!popup) return;
    eng::TweenModule* tweens = eng::TweenModule::current();
    // A message already showing only changes its text; its timing stays.
    if (!tweens || tweens->isTweening(*popup)) return;
    eng::tween::scale(popup->transform(), glm::vec3(1.0f), 0.25f)
        .setEase(eng::Ease::Linear)
        .onComplete(*this, "ParkBetterMessageOut");
}

void UIHandler::ParkBetterMessageOut() {
    if (eng::GameObject* popup = mg_parkBetterUI.get())
        eng::tween::scale(popup->transform(), glm::vec3(0.0f), 0.25f).setDelay(3.0f).setEase(eng::Ease::Linear);
}

} // namespace game
