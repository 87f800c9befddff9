// Procedural surface textures. Noise is value noise on a lattice that wraps at the
// texture's edge, so every texture tiles without seams.
#include "engine/render/Textures.hpp"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// Mixes a lattice point and seed into a repeatable value from 0 to 1, both ends included. The
// arithmetic is unsigned so that overflow wraps and negative inputs stay well defined.
float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only the low 24 bits are kept, because a float holds every integer of that size exactly.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Tileable value noise: `cells` lattice cells across the texture.
float noise(float u, float v, int cells, int seed) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The second modulo brings negative indices into range: with 8 cells, -1 becomes 7 and 8
    // becomes 0, so opposite edges share lattice values. `cells` must be positive.
    auto w = [cells](int i) { return ((i % cells) + cells) % cells; };
    float a = hash(w(x0), w(y0), seed), b = hash(w(x0 + 1), w(y0), seed);
    float c = hash(w(x0), w(y0 + 1), seed), d = hash(w(x0 + 1), w(y0 + 1), seed);
    // Smoothstep flattens the blend at lattice points, hiding creases between cells; 0.25 becomes
    // about 0.156.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

// Sums four octaves, each with twice the cells and half the weight of the one before. Whole-number
// cell counts keep every octave tileable.
float fbm(float u, float v, int baseCells, int seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < 4; ++o) {
        sum += amp * noise(u, v, baseCells << o, seed + o);
        norm += amp;
        amp *= 0.5f;
    }
    // The weights add up to 0.9375, so dividing by them restores the 0 to 1 range.
    return sum / norm;
}

glm::vec3 asphalt(float u, float v, int x, int y) {
    float n = fbm(u, v, 8, 11);
    float grain = hash(x, y, 5);
    // Both noises are centred on zero, so the grey stays within 0.20 to 0.40.
    float g = 0.30f + (n - 0.5f) * 0.12f + (grain - 0.5f) * 0.08f;
    return glm::vec3(g, g, g * 1.03f);
}

} // namespace

ImageRGBA makeTexture(TextureKind kind, int size) {
    ImageRGBA img;
    // At least one pixel is needed, since `size` divides the coordinates below.
    size = std::max(size, 1);
    if (kind == TextureKind::None) size = 1;
    img.resize(size, size);
    // Clamped to 1 because tiny textures would otherwise divide by zero in the patterns.
    const int quarter = std::max(1, size / 4), eighth = std::max(1, size / 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres: size 4 gives 0.125, 0.375, 0.625 and 0.875.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            glm::vec3 c{1.0f};
            float a = 1.0f;
            switch (kind) {
            case TextureKind::None:
            case TextureKind::Count: break;
            case TextureKind::Asphalt: c = asphalt(u, v, x, y); break;
            case TextureKind::Grass: {
                float n = fbm(u, v, 8, 23);
                // Three rows share each hash value, which stretches the grain into short vertical
                // streaks.
                float blades = hash(x, y / 3, 7);
                c = glm::vec3(0.20f, 0.45f, 0.15f) * (0.8f + 0.35f * n) +
                    glm::vec3(0.05f, 0.08f, 0.02f) * (blades - 0.5f);
                break;
            }
            case TextureKind::Stripes:
                c = ((x + y) / quarter) % 2 == 0 ? glm::vec3(0.95f, 0.78f, 0.1f) : glm::vec3(0.08f, 0.08f, 0.08f);
                break;
            case TextureKind::ParkingLines: {
                c = asphalt(u, v, x, y);
                // At size 256 this marks 9 columns on each side, which join into one 18-pixel line
                // when tiled.
                bool line = u < 0.035f || u > 0.965f;
                if (line) c = glm::vec3(0.92f) * (0.9f + 0.1f * hash(x, y, 3));
                break;
            }
            case TextureKind::Checker:
                c = ((x / eighth) + (y / eighth)) % 2 == 0 ? glm::vec3(0.95f) : glm::vec3(0.08f);
                break;
            case TextureKind::Blob: {
                // Capping the distance at 1 makes everything outside the inscribed circle fully
                // transparent.
                float r = std::min(1.0f, glm::length(glm::vec2(u, v) * 2.0f - 1.0f));
                float t = 1.0f - r;
                c = glm::vec3(0.0f);
                // Opacity eases from 0.7 at the centre through 0.35 at half radius to 0.
                a = t * t * (3.0f - 2.0f * t) * 0.7f;
                break;
            }
            }
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    return img;
}

} // namespace eng
