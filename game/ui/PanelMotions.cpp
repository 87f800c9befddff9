/*
 * Starts the tweens and slides the panels share, so that their timing and the handling of empty
 * references sit in one place. Nothing is kept here between calls: the owner holds the running
 * fade's id, and a caller that must wait for a pop hooks its completion onto the tween returned.
 */
#include "game/ui/PanelMotions.hpp"

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/SlideUI.hpp"

#include <glm/vec3.hpp>

namespace game::panel {

void fade(eng::Component& owner, eng::TweenId& running, float from, float to) {
    // Two live fades would both write the alpha through FadeValue, so the earlier one goes first;
    // an id of 0 means none was started.
    if (eng::TweenModule* tweens = eng::TweenModule::of(owner.engine()); tweens && running) tweens->kill(running);
    running = eng::tween::value(owner, from, to, kFadeTime)
                  .setDelay(kFadeDelay)
                  .setEase(eng::Ease::Linear)
                  .onUpdate(owner, "FadeValue")
                  .id();
}

void setAlpha(eng::Image* backdrop, float alpha) {
    if (backdrop) backdrop->setAlpha(alpha);
}

void slide(const eng::Ref<SlideUI>& slide, glm::vec2 to, float delay, std::string_view what) {
    if (SlideUI* s = slide.get()) s->SetSlideValue(kSlideTime, delay, glm::vec3(to, 0.0f));
    else eng::logWarning("{}: no slide set up; it stays where it is", what);
}

eng::Tween pop(const eng::Ref<eng::GameObject>& target, float to, float delay, eng::Ease ease, std::string_view what) {
    eng::GameObject* g = target.get();
    if (!g) {
        eng::logWarning("{}: not set up; nothing to pop", what);
        // An empty tween tests false, which tells a waiting caller to carry on at once.
        return {};
    }
    return eng::tween::scale(g->transform(), glm::vec3(to), kPopTime).setDelay(delay).setEase(ease);
}

} // namespace game::panel
