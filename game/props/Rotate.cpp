/*
 * Applies speed once per update without frame-time scaling: 2 at 60 frames per second gives 120
 * degrees a second.
 */
#include "game/props/Rotate.hpp"

#include "engine/scene/Transform.hpp"

namespace game {

void Rotate::reflect(eng::TypeBuilder<Rotate>& t) { t.field("speed", &Rotate::speed); }

void Rotate::update() { transform().rotate(speed, eng::Space::Self); }

} // namespace game
