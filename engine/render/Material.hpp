#pragma once

#include "engine/scene/Color.hpp"

#include <glm/vec2.hpp>

#include <string_view>

namespace eng {

template <class T> struct FieldList;

/// The procedural textures a material can show as "_MainTex"; they are drawn once when
/// the renderer starts.
enum class TextureKind {
    None = 0,         ///< plain colour
    Asphalt = 1,      ///< grey grain
    Grass = 2,        ///< green grain with blades
    Stripes = 3,      ///< diagonal warning stripes (the offset scrolls them)
    ParkingLines = 4, ///< white bay lines on asphalt
    Checker = 5,      ///< black and white squares
    Blob = 6,         ///< soft round shadow (alpha falls off from the centre)
    Count
};

/// How a surface is drawn. Every renderer holds its own copy, so changing one object's
/// colour never changes another's.
///
/// Named properties: "_Color" (colour), "_SpecColor" (specular colour), "_MainTex" (the
/// texture's offset and tiling), "_Shininess" (specular exponent).
struct Material {
    Color color = Color::white();
    Color specColor{0.2f, 0.2f, 0.2f, 1.0f};
    float shininess = 32.0f;
    TextureKind texture = TextureKind::None;
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
    bool unlit = false;       ///< no lighting (signs, markers, glows)
    bool transparent = false; ///< alpha-blended, drawn after the opaque surfaces

    static void reflect(FieldList<Material>& f);

    /// "_Color" or "_SpecColor"; other names are logged once and ignored.
    void setColor(std::string_view property, const Color& c);
    Color getColor(std::string_view property) const;
    /// "_MainTex".
    void setTextureOffset(std::string_view property, const glm::vec2& offset);
    glm::vec2 getTextureOffset(std::string_view property) const;
    void setTextureScale(std::string_view property, const glm::vec2& scale);
    /// "_Shininess".
    void setFloat(std::string_view property, float v);
    float getFloat(std::string_view property) const;
    bool hasProperty(std::string_view property) const;
};

} // namespace eng
