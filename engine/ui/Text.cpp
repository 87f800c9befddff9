/*
 * Exposes the label's settings to reflection and works out the colour it is drawn in.
 */
#include "engine/ui/Text.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace eng {

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrapping", &Text::wrapping)
        .field("lineSpacing", &Text::lineSpacing)
        .field("raycastTarget", &Text::raycastTarget);
}

Color Text::drawColor() const {
    Color c = color;
    // Fades a copy, so the colour field keeps its own alpha.
    c.a *= CanvasGroup::alphaOf(gameObject());
    return c;
}

} // namespace eng
