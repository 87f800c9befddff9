#include "game/ui/SlideUI.hpp"

#include "engine/scene/GameObject.hpp"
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

void SlideUI::SlideUICall(float animationTime, float animationDelay, eng::GameObject& UIobject,
                          glm::vec2 _targetPosition) {
    eng::RectTransform* rect = &UIobject == &gameObject() ? mRect_this.get()
                                                         : UIobject.getComponent<eng::RectTransform>();
    if (!rect) rect = UIobject.getComponent<eng::RectTransform>();
    if (!rect) return;
    eng::tween::kill(slide_);
    slide_ = eng::tween::anchorPos(*rect, _targetPosition, animationTime)
                 .setDelay(animationDelay)
                 .setEase(easeTypeSlide)
                 .setLoopType(looptypeSlide)
                 .id();
}

void SlideUI::MoveCanvasElement(glm::vec2 position) {
    eng::RectTransform* rect = mRect_this.get();
    if (!rect) rect = gameObject().getComponent<eng::RectTransform>();
    if (!rect) return;
    eng::tween::kill(slide_);
    rect->anchoredPosition = position;
}

} // namespace game
