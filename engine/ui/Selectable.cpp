/*
 * Tracks which pointers hold a widget down and fades its target graphic to the matching tint.
 * Pointer events edit pressedBy_ and set a new tint target; update rechecks the state each frame
 * and advances the fade. A derived class that overrides onDisable or update must call these
 * versions, as HoldButton does, or presses linger and fades stall.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>

namespace eng {
namespace {
Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableOf(gameObject());
}

Color Selectable::targetTint() const { return tintFor(isInteractable()); }

Color Selectable::tintFor(bool on) const {
    if (!on) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

Image* Selectable::graphic() const { return targetGraphic.get(); }

void Selectable::awake() {
    // A graphic set beforehand wins; the object may have no Image, hence the null checks on
    // graphic().
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Image>();
}

// Instant, so that the fade state matches the shown colour from the start.
void Selectable::onEnable() { applyTint(true); }

void Selectable::onDisable() {
    pressedBy_.clear();
    // A hidden widget comes back in its resting colour.
    if (Image* g = graphic(); g && transition == SelectableTransition::ColorTint) g->tint = normalColor;
}

void Selectable::applyTint(bool instant) {
    if (transition != SelectableTransition::ColorTint) return;
    if (Image* g = graphic()) tintTowards(*g, targetTint(), instant);
}

void Selectable::tintTowards(Image& g, const Color& to, bool instant) {
    if (instant || fadeDuration <= 0.0f) {
        g.tint = to;
        tintFrom_ = tintTo_ = to;
        tintT_ = 1.0f;
    } else if (!(to == tintTo_)) {
        // Only a new target gets here, so repeating the same one each frame does not restart the
        // fade. Starting from the shown tint avoids a jump when a fade is reversed halfway.
        tintFrom_ = g.tint;
        tintTo_ = to;
        tintT_ = 0.0f;
    }
}

void Selectable::update() {
    // Asked once a frame: the answer walks up the canvas groups above.
    const bool on = isInteractable();
    // Locking the widget drops its presses; once unlocked it needs a fresh pointer down.
    if (!on) pressedBy_.clear();
    Image* g = graphic();
    if (!g || transition != SelectableTransition::ColorTint) return;
    tintTowards(*g, tintFor(on), false);
    if (tintT_ >= 1.0f) return;
    // fadeDuration is above zero here, since tintTowards otherwise sets tintT_ to 1 and update has
    // returned. At 0.1 s, a 0.02 s frame adds 0.2.
    tintT_ = std::min(1.0f, tintT_ + engine().time().unscaledDeltaTime / fadeDuration);
    g->tint = lerp(tintFrom_, tintTo_, tintT_);
}

void Selectable::onPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    // Each pointer is stored once, and the widget stays pressed until the last one is gone.
    if (std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId) == pressedBy_.end())
        pressedBy_.push_back(e.pointerId);
    applyTint(false);
}

void Selectable::onPointerUp(const PointerEvent& e) {
    std::erase(pressedBy_, e.pointerId);
    applyTint(false);
}

// Sliding off releases like lifting; sliding back on does not press again, as only onPointerDown
// adds a pointer.
void Selectable::onPointerExit(const PointerEvent& e) {
    std::erase(pressedBy_, e.pointerId);
    applyTint(false);
}

} // namespace eng
