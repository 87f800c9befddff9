#pragma once

#include "engine/render/Material.hpp"
#include "engine/render/SpriteAtlas.hpp"

#include <filesystem>

namespace eng {

class Font;

/// The pictures every renderer draws with, made once per process: the font's glyph atlas,
/// the sprite atlas and the surface textures. Painting them costs a few hundred
/// milliseconds of CPU, so opening graphics calls prepare(): it starts them on worker
/// threads, each read back from the asset cache when that holds a valid copy, while the
/// window opens. Without prepare() an asset is made (without a cache) on first use.
///
/// The getters belong to the main thread: they wait for an asset still in the making and
/// log what the workers had to say.
class RenderAssets {
public:
    /// Starts making every asset, with its cache file in `cacheFolder` (empty: no cache).
    /// Only the first call does anything.
    static void prepare(const std::filesystem::path& cacheFolder);

    static const Font* font(); ///< nullptr when no font could be loaded
    static const SpriteAtlas& sprites();
    /// One of the surface textures at its standard size (see makeTexture).
    static const ImageRGBA& texture(TextureKind kind);

    /// Whether the asset is made, without waiting for it.
    static bool fontReady();
    static bool spritesReady();
    static bool texturesReady();

    static constexpr int kTextureSize = 256;
};

} // namespace eng
