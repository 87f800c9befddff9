/*
 * Plays the pop-up's entrance whenever its object is enabled, and its exit on request. onEnable
 * unlocks the buttons and scales the backing and the pieces up on staggered delays.
 * OnExitAnimation locks the buttons, shrinks the pieces and then the backing, and switches the
 * object off, so that the next activation plays the entrance again.
 */
#include "game/frontend/MenuPopUpEffects.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"

namespace game {

namespace {
constexpr float kPopTime = 0.35f;
} // namespace

void MenuPopUpEffects::reflect(eng::TypeBuilder<MenuPopUpEffects>& t) {
    t.field("BG_Panel", &MenuPopUpEffects::BG_Panel)
        .field("PopUpObjects", &MenuPopUpEffects::PopUpObjects)
        .field("MenuButtons", &MenuPopUpEffects::MenuButtons)
        .method<&MenuPopUpEffects::OnExitAnimation>("OnExitAnimation");
}

void MenuPopUpEffects::onEnable() {
    lockButtons(false);
    if (eng::GameObject* panel = BG_Panel.get()) {
        eng::tween::kill(panel->transform());
        panel->transform().setLocalScale(glm::vec3(0.85f, 0.85f, 1.0f));
        eng::tween::scaleXY(panel->transform(), glm::vec2(1.0f), kPopTime).setEase(eng::Ease::OutBack);
    }
    for (std::size_t i = 0; i < PopUpObjects.size(); ++i) {
        eng::GameObject* o = PopUpObjects[i].get();
        if (!o) continue;
        eng::tween::kill(o->transform());
        o->transform().setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
        // Piece 0 starts after 0.1 s and piece 2 after 0.1 + 0.05 * 2 = 0.2 s; an empty slot still
        // takes up its 0.05 s.
        eng::tween::scaleXY(o->transform(), glm::vec2(1.0f), kPopTime)
            .setDelay(0.1f + kObjectStep * static_cast<float>(i))
            .setEase(eng::Ease::OutBack);
    }
}

void MenuPopUpEffects::lockButtons(bool locked) {
    for (const auto& b : MenuButtons)
        if (eng::GameObject* o = b.get())
            if (auto* button = o->getComponent<eng::Button>()) button->interactable = !locked;
}

eng::Sequence MenuPopUpEffects::OnExitAnimation(float _delay) {
    lockButtons(true); // a leaving pop-up takes no more presses
    co_await eng::wait(_delay);
    // The index is tested before it is lowered, so it runs from size - 1 down to 0 without
    // wrapping, and an empty list skips the loop.
    for (std::size_t i = PopUpObjects.size(); i-- > 0;) {
        if (eng::GameObject* o = PopUpObjects[i].get()) {
            eng::tween::kill(o->transform());
            eng::tween::scaleXY(o->transform(), glm::vec2(0.0f), kPopTime).setEase(eng::Ease::InBack);
        }
        co_await eng::wait(kObjectStep);
    }
    if (eng::GameObject* panel = BG_Panel.get()) {
        eng::tween::kill(panel->transform());
        eng::tween::scaleXY(panel->transform(), glm::vec2(0.0f), kPanelTime).setEase(eng::Ease::InBack);
        co_await eng::wait(kPanelTime);
    }
    // With 4 pieces, a backing and a delay of 0.15 s this is reached after 0.15 + 4 * 0.05 + 0.35
    // = 0.7 s.
    gameObject().setActive(false);
}

} // namespace game
