#pragma once

#include "engine/render/AssetCache.hpp"
#include "engine/render/SpriteAtlas.hpp"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// A TrueType font baked once into a signed-distance glyph atlas (the alpha channel holds
/// the distance, 0.5 on the outline), so one atlas draws crisp text at any size. Layout is
/// GL-free: it gives glyph quads in a y-down box.
class Font {
public:
    struct Glyph {
        float advance = 0.0f;   ///< pen advance at the bake size
        glm::vec2 offset{0.0f}; ///< quad top-left from the pen on the baseline (y down)
        glm::vec2 size{0.0f};   ///< quad size at the bake size
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        bool visible = false;
    };
    struct Quad {
        glm::vec2 p0, p1; ///< top-left and bottom-right, y down
        glm::vec2 uv0, uv1;
    };
    struct Layout {
        float size = 24.0f;  ///< line height of the font (em size) in output units
        glm::vec2 box{0.0f}; ///< the box to align in; 0 width = no wrapping and align on x = 0
        int hAlign = 0;      ///< 0 left, 1 centre, 2 right
        int vAlign = 0;      ///< 0 top, 1 middle, 2 bottom
        bool wrap = false;   ///< break lines at spaces to fit box.x
        float lineSpacing = 1.0f;
    };

    static constexpr float kBakeSize = 40.0f;
    static constexpr int kAtlasSize = 1024;

    /// Loads and bakes a TTF file; false (and the reason logged) when it cannot.
    bool load(const std::string& path);
    /// The same on any thread: the bake is read from `cache` when it holds this font's
    /// (and stored there when not), and what would be logged goes to `notes`.
    bool load(const std::string& path, const AssetCache* cache, LogNotes& notes);
    bool loaded() const { return !data_.empty(); }
    const ImageRGBA& atlas() const { return atlas_; }

    /// Glyph quads of a UTF-8 text; *extent gets the text block's size.
    std::vector<Quad> layout(std::string_view utf8, const Layout& opts, glm::vec2* extent = nullptr) const;
    /// Width and height of the text without wrapping.
    glm::vec2 measure(std::string_view utf8, float size) const;
    float lineHeight(float size) const;

    /// DejaVu Sans, found in the system font folders of $XDG_DATA_DIRS (or the file named
    /// by $PARKADE_FONT); nullptr, logged once, when there is none. Made by RenderAssets.
    static const Font* standard();
    static std::string findStandardFontPath();

private:
    std::vector<std::uint8_t> writeBaked(const std::vector<char32_t>& set) const;
    bool readBaked(const std::vector<std::uint8_t>& blob);
    const Glyph* glyph(char32_t cp) const;
    float kern(char32_t a, char32_t b) const;

    std::vector<unsigned char> data_;
    std::vector<unsigned char> info_; // stbtt_fontinfo, kept opaque
    ImageRGBA atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f; // at the bake size
};

/// Decodes UTF-8 (invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view s);

} // namespace eng
