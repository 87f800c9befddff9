#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class MeshRenderer;
}

namespace game {

/// Scrolls its renderer's texture ("_MainTex") along x, or along y (downwards, or upwards
/// with `DownToTop`), at `scrollSpeed` texture units per second of game time since the game
/// started, so the scroll carries on across levels instead of starting over.
class MaterialOffsetChange : public eng::Component {
public:
    float scrollSpeed = 0.5f;
    eng::Ref<eng::MeshRenderer> rend; ///< its own renderer, found at start
    bool Xaxis = false;
    bool Yaxis = false;
    bool DownToTop = false;
    float Xoffset = 0.0f;
    float Yoffset = 0.0f;

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<MaterialOffsetChange>& t);
};

} // namespace game
