/*
 * Glides a widget's anchored position to a target with a tween, or places it at once. The id of
 * the widget's own latest slide is kept so that a new slide or a direct placement can stop it
 * first.
 */
#include "game/ui/SlideUI.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTweens.hpp"

namespace game {

void SlideUI::reflect(eng::TypeBuilder<SlideUI>& t) {
    t.field("easeTypeSlide", &SlideUI::easeTypeSlide).field("looptypeSlide", &SlideUI::looptypeSlide);
}

void SlideUI::onEnable() { mRect_this = gameObject().getComponent<eng::RectTransform>(); }

void SlideUI::SetSlideValue(float _time, float _delay, glm::vec3 _moveTo) {
    SlideUICall(_time, _delay, gameObject(), glm::vec2(_moveTo.x, _moveTo.y));
}

// The start is read when the delay ends: the widget glides from wherever it stands then.
void SlideUI::SlideUICall(float animationTime, float animationDelay, eng::GameObject& UIobject,
                          glm::vec2 _targetPosition) {
    // The cached rect and the stored id belong to this widget only; another object is looked up
    // and its slide is not tracked.
    const bool own = &UIobject == &gameObject();
    eng::RectTransform* rect = own ? mRect_this.get() : nullptr;
    // Also covers a call made before onEnable() has cached the rect.
    if (!rect) rect = UIobject.getComponent<eng::RectTransform>();
    if (!rect) {
        eng::logWarning("SlideUI on {}: {} has no RectTransform to slide", gameObject().name(), UIobject.name());
        return;
    }
    // A new slide of this widget replaces the one still running.
    if (own) killSlide();
    const eng::TweenId id = eng::tween::anchorPos(*rect, _targetPosition, animationTime)
                                .setDelay(animationDelay)
                                .setEase(easeTypeSlide)
                                .setLoopType(looptypeSlide)
                                .id();
    // A slide of another object must not overwrite the id, or this widget's own slide could no
    // longer be stopped.
    if (own) slide_ = id;
}

void SlideUI::MoveCanvasElement(glm::vec2 position) {
    eng::RectTransform* rect = mRect_this.get();
    if (!rect) rect = gameObject().getComponent<eng::RectTransform>();
    if (!rect) return;
    // A slide still running would pull the widget off the new position.
    killSlide();
    rect->anchoredPosition = position;
}

void SlideUI::killSlide() {
    if (eng::TweenModule* tweens = eng::TweenModule::of(engine()); tweens && slide_) tweens->kill(slide_);
    // Zero means no slide, so a repeated call kills nothing.
    slide_ = 0;
}

} // namespace game
