/*
 * Exposes the switch for taking pointer hits to reflection.
 */
#include "engine/ui/TouchArea.hpp"

#include "engine/reflect/TypeRegistry.hpp"

namespace eng {

void TouchArea::reflect(TypeBuilder<TouchArea>& t) { t.field("raycastTarget", &TouchArea::raycastTarget); }

} // namespace eng
