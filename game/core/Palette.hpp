#pragma once

#include "engine/scene/Color.hpp"

namespace game {

/// The colours that tell the player "go" and "not yet": the route's gates, the parking
/// aid's lights and the bay's glow. The colour-blind-safe palette (a setting) uses sky blue
/// and orange, which stay apart under the common colour-vision deficiencies, and adds
/// shapes: an arrow on the open gate, a cross on closed ones, a tick or a cross on the
/// aid's lights.
struct Palette {
    eng::Color go;     ///< an open gate, a light whose marker is seen, the glowing bay
    eng::Color notYet; ///< a closed gate, a light whose marker is missed
    bool shapes = false;

    static const Palette& colourBlindSafe();
    /// Whether the player chose the colour-blind-safe palette.
    static bool SafeChosen();
};

} // namespace game
