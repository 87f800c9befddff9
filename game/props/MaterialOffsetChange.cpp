/*
 * Works out the texture offset afresh from total game time each frame instead of adding to the
 * last one, so no error builds up. The axis that is not scrolled keeps its configured offset.
 */
#include "game/props/MaterialOffsetChange.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Engine.hpp"

namespace game {

void MaterialOffsetChange::reflect(eng::TypeBuilder<MaterialOffsetChange>& t) {
    t.field("scrollSpeed", &MaterialOffsetChange::scrollSpeed)
        .field("rend", &MaterialOffsetChange::rend)
        .field("Xaxis", &MaterialOffsetChange::Xaxis)
        .field("Yaxis", &MaterialOffsetChange::Yaxis)
        .field("DownToTop", &MaterialOffsetChange::DownToTop)
        .field("Xoffset", &MaterialOffsetChange::Xoffset)
        .field("Yoffset", &MaterialOffsetChange::Yoffset);
}

// Replaces whatever renderer the scene data put in rend.
void MaterialOffsetChange::start() { rend = gameObject().getComponent<eng::MeshRenderer>(); }

void MaterialOffsetChange::update() {
    const double now = engine().time().time;
    // Only x scrolls when both flags are set.
    if (Xaxis) {
        Xoffset = static_cast<float>(now * scrollSpeed);
    } else if (Yaxis) {
        const double y = now * scrollSpeed;
        // With DownToTop set, speed 0.5 and time 3 the offset is -1.5; without it, 1.5.
        Yoffset = static_cast<float>(DownToTop ? -y : y);
    }
    if (auto* r = rend.get()) r->getMaterial().setTextureOffset("_MainTex", {Xoffset, Yoffset});
}

} // namespace game
