/*
 * Lists the four fields of a rectangle by name for reflection.
 */
#include "engine/ui/Rect.hpp"

#include "engine/reflect/TypeRegistry.hpp"

namespace eng {

void Rect::reflect(FieldList<Rect>& f) {
    f.field("x", &Rect::x).field("y", &Rect::y).field("width", &Rect::width).field("height", &Rect::height);
}

} // namespace eng
