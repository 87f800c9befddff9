/*
 * Starting the glow saves the colour of each mesh renderer at or below this object and paints over
 * it; ending it writes the saved colours back. The saved list is filled only while the glow is on,
 * and Refresh() repaints from it without collecting again.
 */
#include "game/ui/ParkingLinesGlow.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/Palette.hpp"

namespace game {

namespace {
void collect(eng::Transform& t, std::vector<std::pair<eng::Ref<eng::MeshRenderer>, eng::Color>>& out) {
    if (auto* r = t.gameObject().getComponent<eng::MeshRenderer>()) out.emplace_back(r, r->material.color);
    for (eng::Transform* child : t.children()) collect(*child, out);
}
} // namespace

void ParkingLinesGlow::reflect(eng::TypeBuilder<ParkingLinesGlow>& t) {
    t.field("mc_glow", &ParkingLinesGlow::mc_glow).method<&ParkingLinesGlow::SetGlow>("SetGlow");
}

void ParkingLinesGlow::SetGlow(bool _on) {
    // A second SetGlow(true) would otherwise collect the glow colour as the lines' own and lose
    // the originals.
    if (_on == glowing_) return;
    glowing_ = _on;
    if (_on) {
        own_.clear();
        collect(transform(), own_);
        Refresh();
    } else {
        for (auto& [renderer, color] : own_)
            if (eng::MeshRenderer* r = renderer.get()) r->material.color = color;
        own_.clear();
    }
}

eng::Color ParkingLinesGlow::GlowColor() const {
    return Palette::SafeChosen() ? Palette::colourBlindSafe().go : mc_glow;
}

void ParkingLinesGlow::Refresh() {
    if (!glowing_) return;
    const eng::Color glow = GlowColor();
    for (auto& [renderer, color] : own_)
        if (eng::MeshRenderer* r = renderer.get()) r->material.color = {glow.r, glow.g, glow.b, color.a};
}

// Restores the colours, so a disabled component leaves no line glowing.
void ParkingLinesGlow::onDisable() { SetGlow(false); }

} // namespace game
