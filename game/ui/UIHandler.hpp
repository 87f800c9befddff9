#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <string>

namespace eng {
class Text;
}

namespace game {

/// Switches the in-level interface between the play area and the result panels, pays and
/// counts up the coins of a win, and pops up short warnings while the player drives.
class UIHandler : public eng::Component {
public:
    static inline eng::Ref<UIHandler> staticscript;

    eng::Ref<eng::GameObject> mg_playArea;
    eng::Ref<eng::GameObject> mg_levelFailUI;
    eng::Ref<eng::GameObject> mg_levelCompleteUI;
    eng::Ref<eng::GameObject> mg_pauseUI;
    eng::Ref<eng::GameObject> mg_parkBetterUI; ///< rests at zero scale while no message shows
    eng::Ref<eng::Text> mtext_warningText;
    eng::Ref<eng::Text> mtext_cashEarned;
    eng::Ref<eng::Text> mtext_playerMoney;
    eng::Ref<eng::Text> mtext_failReason; ///< the loss panel's line naming why the level was lost

    /// Coins paid for winning `level` with `stars` (1 to 3); 0 for any other star value.
    static int CoinAward(int level, int stars);
    /// Why the level in play was lost: "Time's up" once a countdown has run out, else "Crashed".
    static std::string FailReason();

    void LevelCompleteUI(int _starValue);
    void LevelFailUI();
    void PauseUI();
    void ResumeUI();
    void ParkBetterMessageIn(std::string _warning);
    void ParkBetterMessageOut();
    void ShowCashText(int _value);
    void UpdateCashText();
    eng::Sequence PauseFalseDelay(float _delay);
    eng::Sequence ControlTrueDelay(float _delay);
    eng::Sequence LevelWinDelay(int _starValue, float _delay);
    eng::Sequence LevelFailDelay(float _delay);

    /// How long after a result panel is switched on its show sequence begins.
    static constexpr float kResultShowDelay = 0.25f;

    int cashValue() const { return _cashValue; }

    void onEnable() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<UIHandler>& t);

private:
    void CashTextTween(int _value);
    /// What stays of the play behind a result panel goes: the controls, the frozen
    /// countdown, a warning still showing and the pause panel of a level lost while paused.
    void clearPlayBehindResult();
    int _cashValue = 0;
    bool resultShown_ = false; ///< a result panel is up: a pending resume brings no controls back
};

} // namespace game
