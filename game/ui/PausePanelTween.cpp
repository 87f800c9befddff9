// The pause panel's motions. A pause at time 0: backdrop from 0.12 s to 0.47 s, panel slide
// from 0.15 s, home and more from 0.3 s and 0.45 s, the buttons pop in from 1.15 s, 1.3 s and
// 1.45 s and the menu state becomes Pause at 2.45 s. A resume mirrors it and ends in
// Gameplay at 2.45 s; the controller switches the panel off at 1 s, and the delayed call
// and the tweens carry on without it.
#include "game/ui/PausePanelTween.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/ui/PanelMotions.hpp"
#include "game/ui/SlideUI.hpp"

namespace game {

void PausePanelTween::reflect(eng::TypeBuilder<PausePanelTween>& t) {
    t.field("mg_resume", &PausePanelTween::mg_resume)
        .field("mg_retry", &PausePanelTween::mg_retry)
        .field("mg_sound", &PausePanelTween::mg_sound)
        .field("script_Panel", &PausePanelTween::script_Panel)
        .field("script_more", &PausePanelTween::script_more)
        .field("script_home", &PausePanelTween::script_home)
        .field("mv_Panel", &PausePanelTween::mv_Panel)
        .field("mv_more", &PausePanelTween::mv_more)
        .field("mv_home", &PausePanelTween::mv_home)
        .field("mv_PanelOut", &PausePanelTween::mv_PanelOut)
        .field("mv_moreOut", &PausePanelTween::mv_moreOut)
        .field("mv_homeOut", &PausePanelTween::mv_homeOut)
        .method<&PausePanelTween::FadeValue>("FadeValue")
        .method<&PausePanelTween::PopBtnIn>("PopBtnIn")
        .method<&PausePanelTween::StateChange>("StateChange")
        .method<&PausePanelTween::PopBtnOut>("PopBtnOut")
        .method<&PausePanelTween::StateChangeOut>("StateChangeOut");
}

void PausePanelTween::onEnable() {
    // The first enabled instance keeps the slot; a later one doesn't displace it.
    if (!staticscript) staticscript = this;
}

void PausePanelTween::onDisable() {
    // Only the holder empties the slot, so disabling a second instance leaves the first reachable.
    if (staticscript.get() == this) staticscript.reset();
}

void PausePanelTween::start() { mImg_alpha = gameObject().getComponent<eng::Image>(); }

void PausePanelTween::Fade(float _fromvalue, float _toValue) {
    // Fade can be asked for before start() has run, so the image is looked up here when it is
    // still unset.
    if (!mImg_alpha) mImg_alpha = gameObject().getComponent<eng::Image>();
    panel::fade(*this, fade_, _fromvalue, _toValue);
}

void PausePanelTween::FadeValue(float _value) { panel::setAlpha(mImg_alpha.get(), _value); }

eng::Sequence PausePanelTween::SlideInPanelIn(float _delay) {
    // The component can be destroyed during the wait. The reference then reads empty and the
    // sequence ends before it touches a member.
    const eng::Ref<PausePanelTween> self(this);
    panel::slide(script_Panel, mv_Panel, 0.15f, "Pause panel");
    co_await eng::wait(_delay);
    if (!self) co_return;
    panel::slide(script_home, mv_home, 0.15f, "Pause panel's home button");
    panel::slide(script_more, mv_more, 0.3f, "Pause panel's more button");
    // With a _delay of 0.15 s this fires at 1.0 s, and the first button's own 0.15 s delay makes
    // it pop at 1.15 s.
    invoke(&PausePanelTween::PopBtnIn, 0.85f);
}

void PausePanelTween::PopBtnIn() { popButtons(1.0f, "StateChange", &PausePanelTween::StateChange); }

void PausePanelTween::StateChange() { StaticVariables::enum_MenuState = e_MenuState::Pause; }

// The reverse order of the way in: the two side buttons leave first and the panel follows after
// the delay.
eng::Sequence PausePanelTween::SlideInPanelOut(float _delay) {
    const eng::Ref<PausePanelTween> self(this);
    panel::slide(script_home, mv_homeOut, 0.15f, "Pause panel's home button");
    panel::slide(script_more, mv_moreOut, 0.3f, "Pause panel's more button");
    co_await eng::wait(_delay);
    if (!self) co_return;
    panel::slide(script_Panel, mv_PanelOut, 0.15f, "Pause panel");
    invoke(&PausePanelTween::PopBtnOut, 0.85f);
}

void PausePanelTween::PopBtnOut() { popButtons(0.0f, "StateChangeOut", &PausePanelTween::StateChangeOut); }

void PausePanelTween::StateChangeOut() { StaticVariables::enum_MenuState = e_MenuState::Gameplay; }

// `done` and `doneFn` must stand for the same method: the tween calls it by the name registered in
// reflect(), the fallback through the pointer.
void PausePanelTween::popButtons(float to, const char* done, void (PausePanelTween::*doneFn)()) {
    panel::pop(mg_resume, to, 0.15f, eng::Ease::OutElastic, "Pause panel's resume button");
    panel::pop(mg_retry, to, 0.3f, eng::Ease::OutElastic, "Pause panel's retry button");
    // The sound button has the longest delay, so its completion marks the end of all three pops.
    eng::Tween sound = panel::pop(mg_sound, to, 0.45f, eng::Ease::OutElastic, "Pause panel's sound button");
    if (sound) sound.onComplete(*this, done);
    else (this->*doneFn)(); // nothing to wait for: the state still follows
}

void PausePanelTween::ShowAtOnce() {
    snap(true);
    StaticVariables::enum_MenuState = e_MenuState::Pause;
}

// Leaves the menu state alone: the resume count hides the panel at its start, but sets Gameplay
// only when it finishes.
void PausePanelTween::HideAtOnce() { snap(false); }

// Puts every part in its end position after stopping what still moves it. A slide sequence waiting
// on its delay is not stopped here; ResumeCountdown::Suspend() stops the UIHandler's sequences
// before it calls ShowAtOnce().
void PausePanelTween::snap(bool shown) {
    // Without this, a delayed PopBtnIn or PopBtnOut would start new tweens after the snap and
    // later change the menu state.
    cancelInvoke(); // a pop still waiting
    eng::tween::kill(fade_);
    fade_ = 0;
    if (!mImg_alpha) mImg_alpha = gameObject().getComponent<eng::Image>();
    FadeValue(shown ? 0.75f : 0.0f);
    auto place = [](const eng::Ref<SlideUI>& slide, glm::vec2 at) {
        SlideUI* s = slide.get();
        if (!s) return;
        // The slide must die before the position is written, or its next step would move the
        // widget away again.
        eng::tween::kill(s->gameObject());
        if (auto* rect = s->gameObject().getComponent<eng::RectTransform>()) rect->anchoredPosition = at;
    };
    place(script_Panel, shown ? mv_Panel : mv_PanelOut);
    place(script_home, shown ? mv_home : mv_homeOut);
    place(script_more, shown ? mv_more : mv_moreOut);
    for (const auto* button : {&mg_resume, &mg_retry, &mg_sound}) {
        eng::GameObject* g = button->get();
        if (!g) continue;
        // Killing the pop also keeps a half-finished one from overwriting the scale set below.
        eng::tween::kill(*g);
        const float s = shown ? 1.0f : 0.0f;
        g->transform().setLocalScale({s, s, s});
    }
}

} // namespace game
