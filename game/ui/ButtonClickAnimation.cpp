/*
 * Plays a button's press effect: a short swell, an optional highlight flash and a click sound. A
 * pointer press goes through accepts first, then replaces the effect still running from the
 * previous press. The tween ids kept in the members let the next press, or disabling the button,
 * stop that effect midway.
 */
#include "game/ui/ButtonClickAnimation.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/StaticVariables.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

void ButtonClickAnimation::reflect(eng::TypeBuilder<ButtonClickAnimation>& t) {
    // OverlayFlash hands "Fade" to its tweens by name, so the name registered here has to match.
    t.field("mImg_overlay", &ButtonClickAnimation::mImg_overlay).method<&ButtonClickAnimation::Fade>("Fade");
}

void ButtonClickAnimation::start() { _img = gameObject().getComponent<eng::Image>(); }

// The image must take hits, the button must be interactable, and no screen may be in motion.
bool ButtonClickAnimation::accepts() const {
    // Looks the image up directly when a press arrives before start has cached it.
    const eng::Image* image = _img ? _img.get() : gameObject().getComponent<eng::Image>();
    if (!image || !image->raycastTarget) return false;
    const eng::Selectable* button = gameObject().getComponent<eng::Selectable>();
    if (button && !button->isInteractable()) return false;
    return StaticVariables::enum_MenuState != e_MenuState::None;
}

void ButtonClickAnimation::onPointerDown(const eng::PointerEvent& e) {
    (void)e;
    if (!accepts()) return;
    if (!_img) _img = gameObject().getComponent<eng::Image>();
    // Must come before OverlayFlash and the new scale tweens: it kills whatever the four ids refer
    // to, and they are overwritten below.
    killPressTweens();
    if (mImg_overlay) OverlayFlash();
    eng::Transform& t = transform();
    swell_ = eng::tween::scaleXY(t, glm::vec2(1.05f), 0.5f).setEase(eng::Ease::OutBounce).id();
    // Starts 0.25 s into the 0.5 s swell, so the two overlap and the scale is back at 1 after 0.75
    // s.
    settle_ = eng::tween::scaleXY(t, glm::vec2(1.0f), 0.5f).setDelay(0.25f).setEase(eng::Ease::OutElastic).id();
    if (SoundManager* sound = SoundManager::staticscript.get()) sound->ButtonSound();
}

void ButtonClickAnimation::onPointerUp(const eng::PointerEvent& e) { (void)e; }

// The highlight lies exactly over the button, swells with it and flashes to 75 % opacity,
// gone again within a second of the press.
void ButtonClickAnimation::OverlayFlash() {
    eng::Image* overlay = mImg_overlay.get();
    if (auto* own = gameObject().getComponent<eng::RectTransform>())
        if (auto* rect = overlay->gameObject().getComponent<eng::RectTransform>()) {
            // Copied on each press, so the highlight follows a button that has moved since the
            // last one.
            rect->pivot = own->pivot;
            rect->anchoredPosition = own->anchoredPosition;
        }
    eng::Transform& t = overlay->transform();
    eng::tween::scaleXY(t, glm::vec2(1.05f), 0.5f).setEase(eng::Ease::OutExpo);
    eng::tween::scaleXY(t, glm::vec2(1.0f), 0.5f).setEase(eng::Ease::OutBack);
    fadeIn_ =
        eng::tween::value(gameObject(), 0.0f, 0.75f, 0.5f).setEase(eng::Ease::InOutSine).onUpdate(*this, "Fade").id();
    // Runs from 0.25 s to 1.0 s; until the fade-in ends at 0.5 s, both tweens call Fade.
    fadeOut_ = eng::tween::value(gameObject(), 0.75f, 0.0f, 0.75f)
                   .setDelay(0.25f)
                   .setEase(eng::Ease::InOutSine)
                   .onUpdate(*this, "Fade")
                   .id();
}

void ButtonClickAnimation::Fade(float _alpha) {
    if (eng::Image* overlay = mImg_overlay.get()) overlay->setAlpha(_alpha);
}

// A button hidden in mid-effect comes back at its normal size, without a highlight.
void ButtonClickAnimation::onDisable() {
    eng::TweenModule* tweens = eng::TweenModule::of(engine());
    // Has to be read before killPressTweens, which sets the ids to 0.
    const bool flashing = tweens && (tweens->isTweening(fadeIn_) || tweens->isTweening(fadeOut_));
    killPressTweens();
    transform().setLocalScale(glm::vec3(1.0f));
    if (flashing) Fade(0.0f);
}

// The ids are zeroed even without a tween module, 0 standing for no tween.
void ButtonClickAnimation::killPressTweens() {
    eng::TweenModule* tweens = eng::TweenModule::of(engine());
    for (eng::TweenId* id : {&swell_, &settle_, &fadeIn_, &fadeOut_}) {
        if (*id && tweens) tweens->kill(*id);
        *id = 0;
    }
}

} // namespace game
