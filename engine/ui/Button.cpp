/*
 * Pointer clicks and the reflected "Press" method share one path to the onClick event.
 */
#include "engine/ui/Button.hpp"

#include "engine/reflect/TypeRegistry.hpp"

namespace eng {

void Button::reflect(TypeBuilder<Button>& t) {
    reflectSelectable(t);
    t.field("onClick", &Button::onClick).method<&Button::press>("Press");
}

void Button::press() {
    // A non-interactable button ignores calls by name too.
    if (!isInteractable()) return;
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent& e) {
    (void)e;
    press();
}

} // namespace eng
