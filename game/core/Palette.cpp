#include "game/core/Palette.hpp"

#include "game/core/Options.hpp"

namespace game {

const Palette& Palette::colourBlindSafe() {
    // Sky blue and orange of the Okabe-Ito set.
    static const Palette p{{0.34f, 0.71f, 0.91f, 1.0f}, {0.90f, 0.62f, 0.0f, 1.0f}, true};
    return p;
}

bool Palette::SafeChosen() { return options::on(options::kColourBlind); }

} // namespace game
