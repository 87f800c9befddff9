#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <utility>
#include <vector>

namespace eng {
class MeshRenderer;
}

namespace game {

/// On a bay's painted lines: makes every line below it glow in one colour while the
/// parking aid asks, and gives them their own colours back afterwards.
class ParkingLinesGlow : public eng::Component {
public:
    eng::Color mc_glow{0.2f, 1.0f, 0.35f, 1.0f}; ///< each line keeps its own alpha

    void SetGlow(bool _on);
    bool glowing() const { return glowing_; }
    /// The glow's colour now: mc_glow, or the colour-blind-safe palette's "go".
    eng::Color GlowColor() const;
    /// Recolours a glow that is on (the palette changed).
    void Refresh();

    void onDisable() override;

    static void reflect(eng::TypeBuilder<ParkingLinesGlow>& t);

private:
    std::vector<std::pair<eng::Ref<eng::MeshRenderer>, eng::Color>> own_; ///< colours to restore
    bool glowing_ = false;
};

} // namespace game
