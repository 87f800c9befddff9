// Shapes, sprites, glyph layout and textures are built on the CPU; these checks need no GL.
#include "engine/render/Font.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SpriteAtlas.hpp"
#include "engine/render/Textures.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <set>

namespace {

// Runs each shape at each level of detail, because a coarser mesh is built from other vertices and
// could get its size, winding or normals wrong on its own.
TEST(RenderAssets, EveryPrimitiveIsWoundOutwardAndSized) {
    struct Case {
        eng::PrimitiveType type;
        glm::vec3 extent; // full size of the bounds
    };
    const Case cases[] = {
        {eng::PrimitiveType::Cube, {1, 1, 1}},    {eng::PrimitiveType::Plane, {10, 0, 10}},
        {eng::PrimitiveType::Quad, {1, 1, 0}},    {eng::PrimitiveType::Cylinder, {1, 2, 1}},
        {eng::PrimitiveType::Sphere, {1, 1, 1}},  {eng::PrimitiveType::Cone, {1, 1, 1}},
        {eng::PrimitiveType::Capsule, {1, 2, 1}},
    };
    for (const Case& c : cases)
        for (eng::MeshDetail detail : {eng::MeshDetail::Full, eng::MeshDetail::Low, eng::MeshDetail::Tiny}) {
            // The tiny level gets a looser lower bound: a hexagon of width 1 across the corners
            // measures cos 30°, about 0.866, across the flats, just above the 0.85 allowed.
            const bool tiny = detail == eng::MeshDetail::Tiny;
            SCOPED_TRACE(std::string(eng::primitiveName(c.type)) + (detail == eng::MeshDetail::Low ? " (low detail)"
                                                                    : tiny                         ? " (tiny)"
                                                                                                   : ""));
            eng::MeshData m = eng::makePrimitive(c.type, detail);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            glm::vec3 size = m.boundsMax - m.boundsMin;
            // Six segments around leave a hexagon, a little narrower across the flats.
            for (int k = 0; k < 3; ++k)
                if (tiny)
                    EXPECT_TRUE(size[k] <= c.extent[k] + 0.02f && size[k] >= c.extent[k] * 0.85f)
                        << k << ": " << size[k];
                else EXPECT_NEAR(size[k], c.extent[k], 0.02f);
            EXPECT_NEAR(glm::length(m.center()), 0.0f, 1e-4f);
            // Each triangle's winding normal agrees with its vertex normals.
            int wrong = 0;
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& d = m.vertices[m.indices[i + 2]];
                // The cross product of two edges points to the side from which the corners run
                // counter-clockwise, and its length is twice the triangle's area.
                glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
                // A triangle with no area, such as one with two corners in the same place, has no
                // direction to compare.
                if (glm::length(n) < 1e-9f) continue;
                // Adding the three vertex normals gives the rough outward direction, also where
                // they differ on a curved surface. Zero or less means the triangle faces inward or
                // edge-on.
                if (glm::dot(n, a.normal + b.normal + d.normal) <= 0.0f) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
            for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            // Round shapes come with far fewer triangles at each lower level; flat ones are the same.
            if (detail != eng::MeshDetail::Full) {
                // Compares with the next finer level, not always with the full one: tiny against
                // low, low against full.
                const std::size_t finer =
                    eng::makePrimitive(c.type, tiny ? eng::MeshDetail::Low : eng::MeshDetail::Full).indices.size();
                const bool round = c.type != eng::PrimitiveType::Cube && c.type != eng::PrimitiveType::Plane &&
                                   c.type != eng::PrimitiveType::Quad;
                // Written as products to stay in whole numbers: low may have at most 3/6, half, of
                // the full index count, and tiny at most 3/4 of the low one.
                if (round) EXPECT_LE(m.indices.size() * (tiny ? 4 : 6), finer * 3);
                else EXPECT_EQ(m.indices.size(), finer);
            }
        }
    eng::PrimitiveType t;
    EXPECT_TRUE(eng::primitiveFromName("Capsule", t));
    EXPECT_EQ(t, eng::PrimitiveType::Capsule);
    EXPECT_FALSE(eng::primitiveFromName("Teapot", t));
}

TEST(RenderAssets, AtlasHasEveryPublishedSpritePaintedAndDistinct) {
    const auto& atlas = eng::SpriteAtlas::instance();
    const char* needed[] = {"white",  "button",       "panel",        "pause",          "gear_d",     "gear_p",
                            "gear_r", "pedal_gas",    "pedal_brake",  "steering_wheel", "arrow_left", "arrow_right",
                            "coin",   "medal_bronze", "medal_silver", "medal_gold",     "star",       "finger",
                            "lock",   "sound_on",     "sound_off",    "video_camera",   "handbrake"};
    // Reports each missing name and goes on, so one run lists them all.
    for (const char* n : needed) EXPECT_NE(atlas.find(n), nullptr) << n;
    std::set<std::string> names;
    // Holds the raw pixels of the sprites seen so far; a second insert of the same bytes fails and
    // gives away two names for one picture.
    std::set<std::vector<std::uint8_t>> looks;
    for (const eng::Sprite& s : atlas.sprites()) {
        EXPECT_TRUE(names.insert(s.name).second) << "duplicate " << s.name;
        std::vector<std::uint8_t> px;
        int covered = 0;
        // Walks only the sprite's own rectangle in the shared atlas image and copies four bytes
        // per pixel, the last being alpha.
        for (int y = s.y; y < s.y + s.height; ++y)
            for (int x = s.x; x < s.x + s.width; ++x) {
                const std::uint8_t* p = atlas.image().at(x, y);
                px.insert(px.end(), p, p + 4);
                covered += p[3] > 128;
            }
        // At least a thirtieth of the area must be more than half opaque: a 60 by 60 sprite needs
        // more than 120 such pixels.
        EXPECT_GT(covered, s.width * s.height / 30) << s.name << " is (nearly) empty";
        EXPECT_TRUE(looks.insert(px).second) << s.name << " looks like another sprite";
        EXPECT_LT(s.uvMin.x, s.uvMax.x);
    }
    // An unknown name falls back to white and says so once.
    eng::Log::clearCapture();
    EXPECT_EQ(atlas.get("no_such_sprite").name, "white");
    // Asked for twice on purpose, so that the count of log lines below can tell one warning from
    // one per call.
    EXPECT_EQ(atlas.get("no_such_sprite").name, "white");
    EXPECT_TRUE(eng::Log::contains("sprite \"no_such_sprite\" is not in the atlas"));
    std::size_t n = 0;
    for (const auto& l : eng::Log::captured()) n += l.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(atlas.get("").name, "white");
}

TEST(RenderAssets, TextLaysOutLinesWrapsAndAligns) {
    const eng::Font* font = eng::Font::standard();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    eng::Font::Layout o;
    o.size = 20.0f;
    // Both receive the measured size of the laid-out text, which the later checks compare.
    glm::vec2 one{0.0f}, two{0.0f};
    auto q1 = font->layout("Hello", o, &one);
    EXPECT_EQ(q1.size(), 5u);
    auto q2 = font->layout("Hello\nHello", o, &two);
    // The line break takes up no quad, so two words of five letters give ten.
    EXPECT_EQ(q2.size(), 10u);
    EXPECT_NEAR(two.x, one.x, 1e-3f);
    EXPECT_NEAR(two.y - one.y, font->lineHeight(20.0f), 1e-3f);
    // Spaces are not drawn; wrapping breaks at them to fit the width.
    o.box = {one.x * 1.5f, 200.0f};
    o.wrap = true;
    glm::vec2 wrapped{0.0f};
    auto q3 = font->layout("Hello Hello Hello", o, &wrapped);
    EXPECT_EQ(q3.size(), 15u);
    EXPECT_LE(wrapped.x, o.box.x + 1e-3f);
    EXPECT_NEAR(wrapped.y, one.y + 2.0f * font->lineHeight(20.0f), 1e-3f);
    // Centred and right-aligned text moves right by half and all of the spare width.
    o.wrap = false;
    o.box = {200.0f, 50.0f};
    float left = font->layout("Hi", o)[0].p0.x;
    // Here 0 is left, 1 is centre and 2 is right; only the starting x of the first glyph is
    // compared.
    o.hAlign = 1;
    float centre = font->layout("Hi", o)[0].p0.x;
    o.hAlign = 2;
    float right = font->layout("Hi", o)[0].p0.x;
    // The width left over in the 200 wide box. Half a pixel of tolerance leaves room for rounding
    // glyph positions.
    float spare = 200.0f - font->measure("Hi", 20.0f).x;
    EXPECT_NEAR(centre - left, spare * 0.5f, 0.5f);
    EXPECT_NEAR(right - left, spare, 0.5f);
    // Broken UTF-8 does not break layout.
    EXPECT_NO_THROW(font->layout(std::string("ok\xff\xfe", 4), o));
    // The bytes C3 A9 carry the bits of 3 and 29 hex: 3 * 64 + 41 = 233, or U+00E9. The letter
    // after them must come out as a character of its own.
    EXPECT_EQ(eng::decodeUtf8("\xc3\xa9x"), std::u32string(U"\u00e9x"));
}

TEST(RenderAssets, TexturesTileAndDiffer) {
    std::set<std::vector<std::uint8_t>> seen;
    // Starts at 1 and so leaves out the first kind; Count is the end marker, so a new kind placed
    // before it is tested without a change here.
    for (int k = 1; k < static_cast<int>(eng::TextureKind::Count); ++k) {
        auto img = eng::makeTexture(static_cast<eng::TextureKind>(k), 64);
        ASSERT_EQ(img.width, 64);
        // The set refuses pixels it already holds, so two kinds that look the same fail.
        EXPECT_TRUE(seen.insert(img.pixels).second);
        const auto kind = static_cast<eng::TextureKind>(k);
        if (kind != eng::TextureKind::Asphalt && kind != eng::TextureKind::Grass) continue;
        // Noisy grounds meet smoothly at opposite edges, so tiling shows no seam.
        int worst = 0;
        // Takes the largest difference in any of red, green and blue between the left and right
        // columns, which lie side by side when the texture repeats.
        for (int y = 0; y < 64; ++y)
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(img.at(0, y)[c] - img.at(63, y)[c]));
        EXPECT_LT(worst, 60) << k;
    }
}

TEST(RenderAssets, MaterialNamedProperties) {
    eng::Material m;
    m.setColor("_Color", {1, 0, 0, 1});
    m.setColor("_SpecColor", {0, 1, 0, 1});
    m.setTextureOffset("_MainTex", {0.25f, 0.5f});
    EXPECT_EQ(m.getColor("_Color"), eng::Color(1, 0, 0, 1));
    EXPECT_EQ(m.specColor, eng::Color(0, 1, 0, 1));
    EXPECT_EQ(m.getTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
    eng::Log::clearCapture();
    // An unknown name must leave the material as it was and only log a message; the colour set
    // above is still there afterwards.
    m.setColor("_Emission", {0, 0, 1, 1});
    EXPECT_EQ(m.color, eng::Color(1, 0, 0, 1));
    EXPECT_TRUE(eng::Log::contains("unknown colour property \"_Emission\""));
}

} // namespace

TEST(RenderAssets, AtlasKnowsEachSpritesInkedBoxAndEvenCentres) {
    const auto& atlas = eng::SpriteAtlas::instance();
    for (const eng::Sprite& s : atlas.sprites()) {
        // Every pixel with any alpha lies in the box, and each of the box's edges touches one.
        const glm::ivec4 b = s.inked;
        // The box is relative to the sprite's corner and half open: x and y are the first inked
        // column and row, z and w one past the last. A sprite with no ink would have an empty box
        // and fail here.
        ASSERT_LT(b.x, b.z) << s.name;
        ASSERT_LT(b.y, b.w) << s.name;
        int outside = 0;
        bool left = false, top = false, right = false, bottom = false;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // Any alpha above zero counts as ink, so faint soft edges belong to the box as
                // well.
                if (atlas.image().at(s.x + x, s.y + y)[3] == 0) continue;
                outside += x < b.x || x >= b.z || y < b.y || y >= b.w;
                // Each flag records that some inked pixel lies on that edge. Without this a box as
                // large as the whole sprite would pass the check for pixels outside.
                left |= x == b.x;
                right |= x == b.z - 1;
                top |= y == b.y;
                bottom |= y == b.w - 1;
            }
        EXPECT_EQ(outside, 0) << s.name;
        EXPECT_TRUE(left && top && right && bottom) << s.name << " has a loose inked box";
    }
    const eng::Sprite& white = atlas.get("white");
    EXPECT_TRUE(white.plainCentre);
    // All four channels are 1, so the centre is opaque as well as white.
    EXPECT_EQ(white.centreTop, glm::vec4(1.0f));
    EXPECT_EQ(white.centreBottom, glm::vec4(1.0f));
    const eng::Sprite& panel = atlas.get("panel");
    EXPECT_TRUE(panel.plainCentre);
    EXPECT_EQ(panel.centreTop, panel.centreBottom);
    // The button's face is lit from above: an even gradient, lighter at the top.
    const eng::Sprite& button = atlas.get("button");
    ASSERT_TRUE(button.plainCentre);
    // The margin of 0.01 asks for a real gradient, more than a rounding difference between two
    // equal shades.
    EXPECT_GT(button.centreTop.r, button.centreBottom.r + 0.01f);
    EXPECT_FLOAT_EQ(button.centreTop.a, 1.0f);
    // Pictures without slicing borders are only even when they are one flat colour.
    EXPECT_FALSE(atlas.get("star").plainCentre);
    EXPECT_FALSE(atlas.get("steering_wheel").plainCentre);
}
