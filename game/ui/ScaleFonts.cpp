/*
 * Exposes two fields to reflection and does nothing else.
 */
#include "game/ui/ScaleFonts.hpp"

namespace game {

void ScaleFonts::reflect(eng::TypeBuilder<ScaleFonts>& t) {
    t.field("offset", &ScaleFonts::offset).field("ratio", &ScaleFonts::ratio);
}

} // namespace game
