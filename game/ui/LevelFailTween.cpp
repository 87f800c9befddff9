// The loss panel's show, started by the panel controller when the panel comes on. From the
// start of the slide-in: panel from 0.15 s, home, more and retry from 0.3, 0.45 and 0.6 s;
// the failure badge pops from 1.15 s and the menu state becomes LevelFail at 2.15 s.
#include "game/ui/LevelFailTween.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/rewards/AdManager.hpp"
#include "game/ui/PanelMotions.hpp"
#include "game/ui/SlideUI.hpp"

namespace game {

void LevelFailTween::reflect(eng::TypeBuilder<LevelFailTween>& t) {
    t.field("mg_fail", &LevelFailTween::mg_fail)
        .field("script_Panel", &LevelFailTween::script_Panel)
        .field("script_more", &LevelFailTween::script_more)
        .field("script_home", &LevelFailTween::script_home)
        .field("script_retry", &LevelFailTween::script_retry)
        .field("mv_Panel", &LevelFailTween::mv_Panel)
        .field("mv_more", &LevelFailTween::mv_more)
        .field("mv_home", &LevelFailTween::mv_home)
        .field("mv_retry", &LevelFailTween::mv_retry)
        .method<&LevelFailTween::FadeValue>("FadeValue")
        .method<&LevelFailTween::PopFbBtn>("PopFbBtn")
        .method<&LevelFailTween::StateChange>("StateChange")
        .method<&LevelFailTween::ContinueButtonClicked>("ContinueButtonClicked")
        .method<&LevelFailTween::CloseButtonClicked>("CloseButtonClicked");
}

void LevelFailTween::onEnable() {
    if (!staticscript) staticscript = this;
}

void LevelFailTween::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void LevelFailTween::start() { mImg_alpha = gameObject().getComponent<eng::Image>(); }

void LevelFailTween::Fade(float _fromvalue, float _toValue) {
    if (!mImg_alpha) mImg_alpha = gameObject().getComponent<eng::Image>();
    panel::fade(*this, fade_, _fromvalue, _toValue);
}

void LevelFailTween::FadeValue(float _value) { panel::setAlpha(mImg_alpha.get(), _value); }

eng::Sequence LevelFailTween::SlideInPanel(float _delay) {
    const eng::Ref<LevelFailTween> self(this);
    panel::slide(script_Panel, mv_Panel, 0.15f, "Loss panel");
    co_await eng::wait(_delay);
    if (!self) co_return;
    panel::slide(script_home, mv_home, 0.15f, "Loss panel's home button");
    panel::slide(script_more, mv_more, 0.3f, "Loss panel's more button");
    panel::slide(script_retry, mv_retry, 0.45f, "Loss panel's retry button");
    invoke(&LevelFailTween::PopFbBtn, 0.85f);
}

void LevelFailTween::PopFbBtn() {
    eng::Tween badge = panel::pop(mg_fail, 1.0f, 0.15f, eng::Ease::OutElastic, "Loss panel's badge");
    if (badge) badge.onComplete(*this, "StateChange");
    else StateChange();
}

void LevelFailTween::StateChange() { StaticVariables::enum_MenuState = e_MenuState::LevelFail; }

// The crash pop-up hides this control when it opens; the video's outcome is not reported
// back here.
void LevelFailTween::ContinueButtonClicked() {
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
    else eng::logWarning("Continue: no advertising manager to show a video");
}

void LevelFailTween::CloseButtonClicked() {
    eng::logInfo("close button clicked");
    if (GameManager* gm = GameManager::staticscript.get()) gm->LevelFail();
    else eng::logError("Give up: no level lifecycle in this scene");
}

} // namespace game
