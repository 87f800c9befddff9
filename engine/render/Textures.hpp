#pragma once

#include "engine/render/Material.hpp"
#include "engine/render/SpriteAtlas.hpp"

namespace eng {

/// Draws one of the procedural surface textures (tileable, RGBA8, `size` x `size`).
/// TextureKind::None gives plain white.
ImageRGBA makeTexture(TextureKind kind, int size = 256);

} // namespace eng
