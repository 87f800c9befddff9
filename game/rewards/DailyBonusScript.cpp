// The streak moves on by one day when the previous start was yesterday and its bonus was
// claimed; any other later day starts it again at day 1; the same day, or a clock set
// back, leaves it as it is. The date is rewritten at every start, so the gap is measured
// from the previous start of the menu, not from the previous claim.
#include "game/rewards/DailyBonusScript.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/services/LocalDate.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/rewards/DailyBonusUIHandler.hpp"

#include <limits>

namespace game {

void DailyBonusScript::reflect(eng::TypeBuilder<DailyBonusScript>& t) {
    t.field("script_dailyBonusUI", &DailyBonusScript::script_dailyBonusUI)
        .field("mt_gift", &DailyBonusScript::mt_gift)
        .field("mg_giftBadge", &DailyBonusScript::mg_giftBadge)
        .field("mf_pulseScale", &DailyBonusScript::mf_pulseScale)
        .field("mf_pulseTime", &DailyBonusScript::mf_pulseTime)
        .method<&DailyBonusScript::OpenDailyBonus>("OpenDailyBonus")
        .method<&DailyBonusScript::ShowGift>("ShowGift");
}

void DailyBonusScript::UpdateDailyBonus() {
    auto& p = eng::prefs();
    const eng::CalendarDate today = eng::LocalDate::today();
    const std::string todayText = eng::LocalDate::toText(today);

    if (!p.hasKey(_dailyBonusStrin)) {
        p.setString(_dailyBonusStrin, todayText);
        p.setInt(_dailyBonusDaysCount, 1);
        p.setInt(_dailyBonusClaimed, 0);
        isDailyBonusAvaliable = true;
        eng::logInfo("daily bonus: first start, day 1");
        return;
    }

    const std::string stored = p.getString(_dailyBonusStrin);
    const auto last = eng::LocalDate::fromText(stored);
    int day = p.getInt(_dailyBonusDaysCount);
    if (!last) {
        // A date that cannot be read says nothing about the streak: it starts again.
        eng::logWarning("daily bonus: the stored date \"{}\" cannot be read; the streak restarts at day 1", stored);
        day = 1;
        p.setInt(_dailyBonusClaimed, 0);
        isDailyBonusAvaliable = true;
    } else {
        // A streak day below 1 would light day 1 on the panel and pay nothing for it.
        if (day < 1) {
            eng::logWarning("daily bonus: stored streak day {} is out of range; counted as day 1", day);
            day = 1;
        }
        const bool claimed = p.getInt(_dailyBonusClaimed) == 1;
        const int days = eng::LocalDate::daysBetween(*last, today);
        if (days == 1 && claimed) {
            if (day < std::numeric_limits<int>::max()) ++day;
            p.setInt(_dailyBonusClaimed, 0);
            isDailyBonusAvaliable = true;
        } else if (days > 0) {
            day = 1;
            p.setInt(_dailyBonusClaimed, 0);
            isDailyBonusAvaliable = true;
        } else {
            if (days < 0)
                eng::logWarning("daily bonus: the stored date {} is after today {}; the streak stays at day {}", stored,
                                todayText, day);
            isDailyBonusAvaliable = !claimed;
        }
    }
    p.setString(_dailyBonusStrin, todayText);
    p.setInt(_dailyBonusDaysCount, day);
    eng::logInfo("daily bonus: day {}, {}", day, isDailyBonusAvaliable ? "to claim" : "claimed");
}

// Runs when the menu is created, before the panel's first frame.
void DailyBonusScript::awake() { UpdateDailyBonus(); }

void DailyBonusScript::onEnable() {
    if (!staticscript) staticscript = this;
}

void DailyBonusScript::start() { ShowGift(); }

void DailyBonusScript::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void DailyBonusScript::OpenDailyBonus() {
    // Nothing opens over a screen in motion or over the settings.
    if (StaticVariables::enum_MenuState != e_MenuState::Menu) return;
    DailyBonusUIHandler* panel = script_dailyBonusUI.get();
    if (!panel) {
        eng::logError("daily bonus: the menu has no bonus panel");
        return;
    }
    panel->Show();
}

void DailyBonusScript::ShowGift() {
    if (eng::GameObject* badge = mg_giftBadge.get()) badge->setActive(isDailyBonusAvaliable);
    eng::Transform* gift = mt_gift.get();
    if (!gift) return;
    eng::TweenModule* tweens = eng::TweenModule::of(engine());
    const bool pulsing = tweens && tweens->isTweening(pulse_);
    if (isDailyBonusAvaliable && !pulsing) {
        gift->setLocalScale(glm::vec3(1.0f));
        pulse_ = eng::tween::scaleXY(*gift, glm::vec2(mf_pulseScale), mf_pulseTime)
                     .setEase(eng::Ease::InOutSine)
                     .setLoops(-1, eng::LoopType::PingPong)
                     .id();
    } else if (!isDailyBonusAvaliable) {
        if (pulsing) tweens->kill(pulse_);
        pulse_ = 0;
        gift->setLocalScale(glm::vec3(1.0f));
    }
}

} // namespace game
