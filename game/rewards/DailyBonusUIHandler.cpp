/*
 * Runs the daily bonus panel: it shows the streak day, opens and closes with tweens, and pays the
 * coins. A claim goes from OnClaimClick through a delay to CheckDailyBonus, which pays and calls
 * OnCloseClick; PanelClosed finishes once the hide time is over. The claiming_ and closing_ flags
 * keep these steps from overlapping, and enum_MenuState is None during them. The streak day and
 * claimed flag are stored in preferences shared with DailyBonusScript.
 */
#include "game/rewards/DailyBonusUIHandler.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/rewards/DailyBonusScript.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace game {

namespace {
// Coins for streak days 1 to 5; later days pay the last amount.
constexpr std::array<int, 5> kBonus = {500, 1000, 2000, 3000, 5000};
constexpr float kHiddenScale = 0.75f;
} // namespace

void DailyBonusUIHandler::reflect(eng::TypeBuilder<DailyBonusUIHandler>& t) {
    t.field("_TodayButton", &DailyBonusUIHandler::_TodayButton)
        .field("_ClaimBonusTimer", &DailyBonusUIHandler::_ClaimBonusTimer)
        .field("mg_claimButton", &DailyBonusUIHandler::mg_claimButton)
        .field("mg_claimedInfo", &DailyBonusUIHandler::mg_claimedInfo)
        .field("mg_box", &DailyBonusUIHandler::mg_box)
        .field("mImg_dim", &DailyBonusUIHandler::mImg_dim)
        .field("audio_claim", &DailyBonusUIHandler::audio_claim)
        .method<&DailyBonusUIHandler::setDataBasedOnSelected>("setDataBasedOnSelected")
        .method<&DailyBonusUIHandler::OnClaimClick>("OnClaimClick")
        .method<&DailyBonusUIHandler::CheckDailyBonus>("CheckDailyBonus")
        .method<&DailyBonusUIHandler::OnCloseClick>("OnCloseClick")
        .method<&DailyBonusUIHandler::Show>("Show");
}

// Day 3 reads index 2 and pays 2000, day 9 is capped to index 4 and pays 5000, and a day below 1
// pays 0.
int DailyBonusUIHandler::BonusForDay(int _day) {
    if (_day < 1) return 0;
    return kBonus[static_cast<std::size_t>(std::min(_day, 5) - 1)];
}

void DailyBonusUIHandler::awake() {
    // Remembers the configured alpha before Show sets it to 0, since the fade-in has to end at
    // this value.
    if (eng::Image* dim = mImg_dim.get()) dimAlpha_ = dim->color.a;
}

void DailyBonusUIHandler::start() { setDataBasedOnSelected(); }

void DailyBonusUIHandler::setDataBasedOnSelected() {
    const int day = eng::prefs().getInt(DailyBonusScript::_dailyBonusDaysCount);
    // Day 0 gives -1, raised to index 0, so a day below 1 is displayed as day 1 although
    // BonusForDay would pay nothing for it.
    const int index = std::max(std::min(day, 5) - 1, 0);
    // All markers go off first, so the one from an earlier day does not stay lit beside today's.
    for (const auto& marker : _TodayButton)
        if (eng::Image* image = marker.get()) image->setEnabled(false);
    if (static_cast<std::size_t>(index) < _TodayButton.size()) {
        if (eng::Image* image = _TodayButton[static_cast<std::size_t>(index)].get()) image->setEnabled(true);
    } else {
        eng::logError("daily bonus: the panel has {} day markers, none for day {}", _TodayButton.size(), index + 1);
    }
    if (eng::Text* message = _ClaimBonusTimer.get())
        message->text = "Congratulations! You got " + std::to_string(kBonus[static_cast<std::size_t>(index)]) +
                        " Coins for FREE Today..!!";
    // The claim is offered once a day: after it the panel only shows the streak.
    const bool offered = DailyBonusScript::isDailyBonusAvaliable;
    if (eng::GameObject* claim = mg_claimButton.get()) claim->setActive(offered);
    if (eng::GameObject* info = mg_claimedInfo.get()) info->setActive(!offered);
}

void DailyBonusUIHandler::Show() {
    // Opening during a close would let the PanelClosed call already scheduled hide the panel
    // again.
    if (closing_ || claiming_) return;
    gameObject().setActive(true);
    setDataBasedOnSelected();
    if (eng::GameObject* box = mg_box.get()) {
        // Ends a tween still running on the box, which would otherwise keep writing the scale
        // against the new one.
        eng::tween::kill(box->transform());
        box->transform().setLocalScale(glm::vec3(kHiddenScale, kHiddenScale, 1.0f));
        // OutBack overshoots the full size slightly before settling at 1.
        eng::tween::scaleXY(box->transform(), glm::vec2(1.0f), kShowTime).setEase(eng::Ease::OutBack);
    }
    if (eng::Image* dim = mImg_dim.get()) {
        eng::tween::kill(*dim);
        dim->setAlpha(0.0f);
        eng::tween::alpha(*dim, dimAlpha_, kShowTime).setEase(eng::Ease::Linear);
    }
}

void DailyBonusUIHandler::OnClaimClick() {
    if (claiming_ || closing_) return;
    if (!DailyBonusScript::isDailyBonusAvaliable) {
        eng::logInfo("daily bonus: today's bonus is claimed already");
        return;
    }
    // Set before the delay begins, so a second click while the payment is due is refused.
    claiming_ = true;
    StaticVariables::enum_MenuState = e_MenuState::None; // no other button while it pays
    invoke(&DailyBonusUIHandler::CheckDailyBonus, kPayDelay);
}

void DailyBonusUIHandler::CheckDailyBonus() {
    // Kept in a local because claiming_ has to be cleared before OnCloseClick below, which returns
    // at once while it is set.
    const bool fromClaim = claiming_;
    claiming_ = false;
    auto& p = eng::prefs();
    const int day = p.getInt(DailyBonusScript::_dailyBonusDaysCount);
    // One payment per streak day, however often this runs.
    if (DailyBonusScript::isDailyBonusAvaliable && p.getInt(DailyBonusScript::_dailyBonusClaimed) != 1) {
        // A coin total below zero (a damaged save) counts from 0.
        const int coins = BonusForDay(day);
        MenuManager_New::AddCoins(coins);
        eng::logInfo("daily bonus: day {} paid {} coins", day, coins);
        if (eng::AudioSource* sound = audio_claim.get()) sound->play();
    } else {
        eng::logInfo("daily bonus: day {} was claimed already; nothing paid", day);
    }
    // The stored flag outlasts a restart, and DailyBonusScript needs it at 1 to move the streak on
    // the next day; the static flag below covers the current run.
    p.setInt(DailyBonusScript::_dailyBonusClaimed, 1);
    DailyBonusScript::isDailyBonusAvaliable = false;
    // Comes after the flag is cleared, because ShowGift reads it to stop the pulse and hide the
    // badge.
    if (DailyBonusScript* gift = DailyBonusScript::staticscript.get()) gift->ShowGift();
    // A visible panel closes with its tween and PanelClosed restores the menu state. A hidden one
    // gets no such call, so a claim restores the state itself.
    if (gameObject().activeInHierarchy()) OnCloseClick();
    else if (fromClaim && StaticVariables::enum_MenuState == e_MenuState::None)
        StaticVariables::enum_MenuState = e_MenuState::Menu; // the panel was taken away meanwhile
}

void DailyBonusUIHandler::OnCloseClick() {
    if (closing_ || claiming_) return; // a claim closes the panel itself once it has paid
    if (!gameObject().activeInHierarchy()) return;
    closing_ = true;
    StaticVariables::enum_MenuState = e_MenuState::None;
    if (eng::GameObject* box = mg_box.get()) {
        eng::tween::kill(box->transform());
        // Shrinks to 0.75 * 0.8 = 0.6, a little below the scale the opening starts from.
        eng::tween::scaleXY(box->transform(), glm::vec2(kHiddenScale * 0.8f), kHideTime).setEase(eng::Ease::InBack);
    }
    if (eng::Image* dim = mImg_dim.get()) {
        eng::tween::kill(*dim);
        eng::tween::alpha(*dim, 0.0f, kHideTime).setEase(eng::Ease::Linear);
    }
    // Uses the same duration as the tweens, so the panel is switched off as they finish.
    invoke(&DailyBonusUIHandler::PanelClosed, kHideTime);
}

void DailyBonusUIHandler::PanelClosed() {
    closing_ = false;
    gameObject().setActive(false);
    // Undoes the shrink, so the box is at full size if the panel is next activated without Show.
    if (eng::GameObject* box = mg_box.get()) box->transform().setLocalScale(glm::vec3(1.0f));
    // The menu takes input again, unless something else has taken the screen meanwhile.
    if (StaticVariables::enum_MenuState == e_MenuState::None) StaticVariables::enum_MenuState = e_MenuState::Menu;
}

} // namespace game
