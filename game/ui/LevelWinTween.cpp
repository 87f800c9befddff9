// The win panel's show, started by the panel controller when the panel comes on. From the
// start of the slide-in: panel from 0.15 s, home, next and retry from 0.3, 0.45 and 0.6 s;
// like and share pop from 0.55 s to 1.55 s, when the menu state becomes LevelWin. The
// medals follow from 1.65 s, 1.8 s and 1.95 s, one per star.
#include "game/ui/LevelWinTween.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/ui/PanelMotions.hpp"
#include "game/ui/SlideUI.hpp"

namespace game {

void LevelWinTween::reflect(eng::TypeBuilder<LevelWinTween>& t) {
    t.field("mg_bronze", &LevelWinTween::mg_bronze)
        .field("mg_silver", &LevelWinTween::mg_silver)
        .field("mg_gold", &LevelWinTween::mg_gold)
        .field("mg_fbLike", &LevelWinTween::mg_fbLike)
        .field("mg_fbShare", &LevelWinTween::mg_fbShare)
        .field("script_Panel", &LevelWinTween::script_Panel)
        .field("script_next", &LevelWinTween::script_next)
        .field("script_home", &LevelWinTween::script_home)
        .field("script_retry", &LevelWinTween::script_retry)
        .field("mv_Panel", &LevelWinTween::mv_Panel)
        .field("mv_next", &LevelWinTween::mv_next)
        .field("mv_home", &LevelWinTween::mv_home)
        .field("mv_retry", &LevelWinTween::mv_retry)
        .method<&LevelWinTween::FadeValue>("FadeValue")
        .method<&LevelWinTween::PopFbBtn>("PopFbBtn")
        .method<&LevelWinTween::StateChange>("StateChange");
}

void LevelWinTween::onEnable() {
    if (!staticscript) staticscript = this;
}

void LevelWinTween::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void LevelWinTween::start() { mImg_alpha = gameObject().getComponent<eng::Image>(); }

void LevelWinTween::Fade(float _fromvalue, float _toValue) {
    if (!mImg_alpha) mImg_alpha = gameObject().getComponent<eng::Image>();
    panel::fade(*this, fade_, _fromvalue, _toValue);
}

void LevelWinTween::FadeValue(float _value) { panel::setAlpha(mImg_alpha.get(), _value); }

// Runs on the controller's object; the panel is looked up afresh after the wait.
eng::Sequence LevelWinTween::SlideInPanel(float _delay) {
    const eng::Ref<LevelWinTween> self(this);
    panel::slide(script_Panel, mv_Panel, 0.15f, "Win panel");
    co_await eng::wait(_delay);
    if (!self) co_return;
    panel::slide(script_home, mv_home, 0.15f, "Win panel's home button");
    panel::slide(script_next, mv_next, 0.3f, "Win panel's next button");
    panel::slide(script_retry, mv_retry, 0.45f, "Win panel's retry button");
    invoke(&LevelWinTween::PopFbBtn, 0.25f);
}

void LevelWinTween::PopFbBtn() {
    panel::pop(mg_fbLike, 1.0f, 0.15f, eng::Ease::OutQuint, "Win panel's like button");
    eng::Tween share = panel::pop(mg_fbShare, 1.0f, 0.15f, eng::Ease::OutQuint, "Win panel's share button");
    if (share) share.onComplete(*this, "StateChange");
    else StateChange(); // nothing to wait for: the panel still hands over its buttons
}

void LevelWinTween::StateChange() { StaticVariables::enum_MenuState = e_MenuState::LevelWin; }

eng::Sequence LevelWinTween::Badge(int _badgeGive, float _delay) {
    const eng::Ref<LevelWinTween> self(this);
    co_await eng::wait(_delay);
    if (!self || _badgeGive < 1 || _badgeGive > 3) co_return;
    const eng::Ref<eng::GameObject>* medals[] = {&mg_bronze, &mg_silver, &mg_gold};
    static constexpr const char* kNames[] = {"Win panel's bronze medal", "Win panel's silver medal",
                                             "Win panel's gold medal"};
    for (int i = 0; i < _badgeGive; ++i) {
        if (eng::GameObject* medal = medals[i]->get()) {
            medal->transform().setLocalScale(glm::vec3(0.0f));
            medal->setActive(true);
        }
        panel::pop(*medals[i], 1.0f, 0.15f * static_cast<float>(i + 1), eng::Ease::OutElastic, kNames[i]);
    }
}

} // namespace game
