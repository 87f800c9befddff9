// The sprite atlas: every sprite is painted once, at start, from signed-distance shapes
// (distances in cell units, where a cell spans -1..1 with y up), so edges come out
// anti-aliased at any size. Monochrome icons are white (an image's colour tints them)
// with a faint dark rim so they read on light and dark backgrounds alike.
#include "engine/render/SpriteAtlas.hpp"

#include "engine/render/ParallelFor.hpp"
#include "engine/render/RenderAssets.hpp"
#include "engine/support/Log.hpp"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

namespace eng {

// Sets every byte to 0, so the picture starts as transparent black and whatever it held is
// dropped, not scaled. The sizes are widened before multiplying, so a large picture does not
// overflow int; both must be 0 or more.
void ImageRGBA::resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
}

namespace {

using glm::vec2;
using glm::vec4;
using Sdf = std::function<float(vec2)>;

// 1024 / 128 gives 8 cells a row and 8 rows, so there is room for 64 recipes. layOut places them
// by index alone; the recipe table must stay within that number, or these sizes must change with
// it.
constexpr int kCell = 128;
// Clear texels on each side of a sprite, so neighbours stand 4 texels apart and filtering at an
// edge does not pick up the next sprite. It leaves 128 - 4 = 124 pixels to draw on, or 62 pixels
// per cell unit.
constexpr int kPad = 2;
constexpr int kAtlas = 1024;
constexpr float kPi = glm::pi<float>();

// ---- distance shapes -------------------------------------------------------------------

float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the full half-size with the rounding included: the box shrinks by `round`, then grows
// back with round corners. With half {0.42, 0.92} and round 0.18, the point (0.42, 0) gives d =
// (0.18, -0.74) and a distance of 0.18 - 0.18 = 0, exactly on the edge. `round` should not exceed
// the smaller half-size.
float box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
    vec2 d = glm::abs(p - c) - half + round;
    // The first term measures outside the shrunken box and the second, negative, inside it; one of
    // them is 0 at any point.
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A stroke of half-thickness r with round ends, since the nearest point is clamped to the line
// between a and b. The two ends must differ, because the squared length divides.
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// Signed distance to a closed outline, whose last point joins the first. Points may run either way
// round and the outline may be concave, as the stars are. It needs at least one point, and
// neighbouring points must differ. Squared distances are compared, so one square root at the end
// is enough.
float polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // An edge counts when it crosses p's height on one particular side of p. The comparison
        // takes one end's height and leaves out the other's, so a corner level with p is not
        // counted twice along a rising or falling outline, and horizontal edges do not count.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each counted crossing flips the sign: an odd number means inside (negative), an even
        // number outside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// A band `halfWidth` to either side of radius r: r 0.86 with 0.05 covers radii 0.81 to 0.91.
float ring(vec2 p, vec2 c, float r, float halfWidth) { return std::abs(circle(p, c, r)) - halfWidth; }
// A ring arc from angle a0 to a1 (radians, counter-clockwise from +x).
float arc(vec2 p, vec2 c, float r, float halfWidth, float a0, float a1) {
    vec2 q = p - c;
    // atan2 gives -pi..pi, so the angle is raised by full turns until it reaches a0. For an arc
    // from 0.6 pi to 2.25 pi, a point at angle 0 becomes 2 pi and lies on the arc, while one at
    // 0.5 pi becomes 2.5 pi and lies past its end. The angle is not lowered, so a0 should be no
    // less than -pi, and a1 no less than a0.
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2.0f * kPi;
    if (a <= a1) return std::abs(glm::length(q) - r) - halfWidth;
    // Beyond the arc's span the nearest part is one of its two ends, which gives the stroke round
    // caps.
    vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0)), e1 = c + r * vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}
// Corners alternate between the outer and inner radius, starting straight up and going
// counter-clockwise. Five points make ten corners 36 degrees apart: the outer one at 90 degrees,
// the inner one at 126, and so on.
std::vector<vec2> starPoints(vec2 c, float outer, float inner, int points = 5) {
    std::vector<vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
        float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + r * vec2(std::cos(a), std::sin(a)));
    }
    return v;
}
float unite(float a, float b) { return std::min(a, b); }
// Keeps what is in a and not in b. A later unite can fill the hole again, so holes are cut after
// the parts around them are joined.
float cut(float a, float b) { return std::max(a, -b); }

// ---- painter ---------------------------------------------------------------------------

vec4 rgb(int hex, float a = 1.0f) {
    // Takes 0xRRGGBB with alpha apart: 0xc0392b has red 0xc0 = 192, so 192 / 255 = 0.75.
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f, a};
}
const vec4 kWhite{1, 1, 1, 1};
const vec4 kRim{0, 0, 0, 0.35f};

// Paints layers into one rectangle of a larger picture, later calls over earlier ones. It keeps a
// reference, so the picture must outlive it and keep its size meanwhile. Painters on separate
// rectangles touch separate pixels, which lets build run them on several threads.
class Painter {
public:
    // The rectangle is not clipped here; it must lie within the picture.
    Painter(ImageRGBA& img, int x0, int y0, int w, int h) : img_(img), x0_(x0), y0_(y0), w_(w), h_(h) {}

    /// Paints `color` where sdf < 0 (over what is there).
    void fill(const Sdf& sdf, vec4 color) {
        shade(sdf, [&](vec2) { return color; });
    }
    /// Like fill with a colour that varies over the cell.
    void shade(const Sdf& sdf, const std::function<vec4(vec2)>& color) {
        // One pixel's size in cell units, 2 / 124 = 0.016 for a sprite; it turns distances into
        // pixels for the coverage below.
        const float px = 2.0f / static_cast<float>(std::min(w_, h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Samples at pixel centres and turns y over, as rows run downwards while cell y
                // points up. In a 124-pixel sprite the first column lies at 0.5 / 124 * 2 - 1 =
                // -0.996.
                vec2 p{(static_cast<float>(x) + 0.5f) / static_cast<float>(w_) * 2.0f - 1.0f,
                       1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h_) * 2.0f};
                // In a rectangle that is not square the shorter side keeps -1..1 and the longer
                // one reaches further, so circles stay round. For a square this multiplies by 1.
                p *= vec2(static_cast<float>(w_) / static_cast<float>(std::min(w_, h_)),
                          static_cast<float>(h_) / static_cast<float>(std::min(w_, h_)));
                // Coverage falls from 1 half a pixel inside the edge to 0 half a pixel outside; a
                // quarter pixel outside it is 0.25. This relies on the shape returning true
                // distances, so a shape drawn at another scale must have its result scaled back.
                float cov = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f);
                if (cov <= 0.0f) continue;
                vec4 c = color(p);
                blend(x, y, c.r, c.g, c.b, c.a * cov);
            }
    }
    /// An icon shape in white with a dark rim around it.
    void icon(const Sdf& sdf, vec4 color = kWhite) {
        // The rim is the same shape grown by 0.05 units, about 3 pixels, and goes first so that
        // the icon covers its middle. An icon needs that much room to the cell's edge, or its rim
        // is cut off there.
        fill([&](vec2 p) { return sdf(p) - 0.05f; }, kRim);
        fill(sdf, color);
    }

private:
    // Puts a colour over the pixel, with alpha kept separate from the colour (not multiplied in).
    // Coverage has already been multiplied into `a` by the caller.
    void blend(int x, int y, float r, float g, float b, float a) {
        std::uint8_t* d = img_.at(x0_ + x, y0_ + y);
        float da = static_cast<float>(d[3]) / 255.0f;
        float oa = a + da * (1.0f - a);
        auto mix = [&](int i, float s) {
            float dc = static_cast<float>(d[i]) / 255.0f;
            // Dividing by the resulting alpha takes it out of the colour again. White at 0.5 over
            // black at 0.35 gives alpha 0.5 + 0.35 * 0.5 = 0.675 and colour 0.5 / 0.675 = 0.74.
            // Over a clear pixel the new colour comes through unchanged; a result of alpha 0 skips
            // the division.
            float o = oa > 0.0f ? (s * a + dc * da * (1.0f - a)) / oa : 0.0f;
            d[i] = static_cast<std::uint8_t>(std::lround(std::clamp(o, 0.0f, 1.0f) * 255.0f));
        };
        mix(0, r);
        mix(1, g);
        mix(2, b);
        d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
    }
    ImageRGBA& img_;
    int x0_, y0_, w_, h_;
};

// One sprite of the atlas. `paint` is a plain function pointer, so the lambdas in the table cannot
// capture anything; shared drawing with parameters goes through helpers such as gear and medal.
struct Recipe {
    const char* name;
    void (*paint)(Painter&);
    // In the order left, bottom, right, top, as measure reads them; 0 leaves no border on that
    // side.
    glm::vec4 border{0.0f}; // slicing borders, pixels of the 124-pixel sprite
};

// Letters for the gear selector, drawn with strokes.
float letter(char c, vec2 p) {
    // Half the stroke's thickness, the same for all four letters.
    const float w = 0.11f;
    switch (c) {
    // The bow is a half circle centred on the stem with radius 0.55, so its ends meet the stem's
    // ends at y 0.55 and -0.55.
    case 'D':
        return unite(segment(p, {-0.35f, -0.55f}, {-0.35f, 0.55f}, w),
                     arc(p, {-0.35f, 0.0f}, 0.55f, w, -kPi * 0.5f, kPi * 0.5f));
    case 'P':
        return unite(segment(p, {-0.3f, -0.6f}, {-0.3f, 0.55f}, w),
                     arc(p, {-0.3f, 0.25f}, 0.3f, w, -kPi * 0.5f, kPi * 0.5f));
    // The P again, with a leg that starts level with the bowl's lower end.
    case 'R':
        return unite(unite(segment(p, {-0.3f, -0.6f}, {-0.3f, 0.55f}, w),
                           arc(p, {-0.3f, 0.25f}, 0.3f, w, -kPi * 0.5f, kPi * 0.5f)),
                     segment(p, {-0.15f, -0.05f}, {0.35f, -0.6f}, w));
    case 'N':
        return unite(
            unite(segment(p, {-0.35f, -0.55f}, {-0.35f, 0.55f}, w), segment(p, {0.35f, -0.55f}, {0.35f, 0.55f}, w)),
            segment(p, {-0.35f, 0.55f}, {0.35f, -0.55f}, w));
    // A distance well outside any edge, so an unknown letter draws nothing.
    default: return 1.0f;
    }
}

// Dark disc, white ring, then the letter on top.
void gear(Painter& g, char c) {
    g.fill([](vec2 p) { return circle(p, {0, 0}, 0.92f); }, rgb(0x202428, 0.85f));
    g.fill([](vec2 p) { return ring(p, {0, 0}, 0.86f, 0.05f); }, kWhite);
    // Multiplying p by 1.25 shrinks the letter to 0.8 of its size. Dividing the result by 1.25
    // turns it back into a true distance; without that the anti-aliased edge would be narrower
    // than a pixel.
    g.fill([c](vec2 p) { return letter(c, p * 1.25f) / 1.25f; }, kWhite);
}

// The ribbons go first because the disc, whose top is at y -0.3 + 0.62 = 0.32, has to hide their
// lower ends.
void medal(Painter& g, int face, int rim) {
    g.fill(
        [](vec2 p) {
            return polygon(p, {{-0.55f, 0.95f}, {-0.2f, 0.95f}, {0.1f, 0.1f}, {-0.2f, 0.0f}});
        },
        rgb(0xc0392b));
    g.fill(
        [](vec2 p) {
            return polygon(p, {{0.55f, 0.95f}, {0.2f, 0.95f}, {-0.1f, 0.1f}, {0.2f, 0.0f}});
        },
        rgb(0x2e63b8));
    g.fill([](vec2 p) { return circle(p, {0, -0.3f}, 0.62f); }, rgb(rim));
    g.shade(
        [](vec2 p) {
            return circle(p, {0, -0.3f}, 0.5f);
        },
        [face](vec2 p) { return glm::mix(rgb(face), kWhite, std::clamp(p.y * 0.6f + 0.2f, 0.0f, 0.5f)); });
    g.fill([](vec2 p) { return polygon(p, starPoints({0, -0.32f}, 0.32f, 0.14f)); }, rgb(rim));
}

// All measures are multiples of r, so the same drawing serves the single large coin and the three
// small ones.
void coinAt(Painter& g, vec2 c, float r) {
    g.fill([=](vec2 p) { return circle(p, c, r); }, rgb(0xb8860b));
    g.shade([=](vec2 p) { return circle(p, c, r * 0.84f); },
            [=](vec2 p) {
                // Shaded relative to the coin's own centre, where the mix is 0.5, so coins look
                // alike wherever they stand in the cell.
                return glm::mix(rgb(0xf5b700), rgb(0xffe680), std::clamp((p.y - c.y) / r * 0.5f + 0.5f, 0.0f, 1.0f));
            });
    g.fill([=](vec2 p) { return ring(p, c, r * 0.62f, r * 0.05f); }, rgb(0xd49a00));
    g.fill([=](vec2 p) { return box(p, c, {r * 0.1f, r * 0.38f}, r * 0.08f); }, rgb(0xc58a00));
}

// Keeps to the left of x = 0, which leaves the right half for the sound waves or the cross.
float speaker(vec2 p) {
    return unite(box(p, {-0.55f, 0}, {0.17f, 0.22f}, 0.04f),
                 polygon(p, {{-0.45f, 0.22f}, {-0.05f, 0.6f}, {-0.05f, -0.6f}, {-0.45f, -0.22f}}));
}

// The right head stands 0.15 higher than the left, and the beam rises by the same 0.15. Each stem
// is 0.17 right of its head's centre, within the head's radius of 0.2, so the parts join.
float note(vec2 p) {
    float d = unite(circle(p, {-0.4f, -0.45f}, 0.2f), circle(p, {0.35f, -0.3f}, 0.2f));
    d = unite(d, segment(p, {-0.23f, -0.45f}, {-0.23f, 0.55f}, 0.05f));
    d = unite(d, segment(p, {0.52f, -0.3f}, {0.52f, 0.7f}, 0.05f));
    return unite(d, polygon(p, {{-0.28f, 0.5f}, {0.57f, 0.65f}, {0.57f, 0.85f}, {-0.28f, 0.7f}}));
}

// A lift of 0 draws the closed lock; above 0 the shackle moves up by that much and loses its left
// leg.
float lockShape(vec2 p, float shackleLift) {
    float body = box(p, {0, -0.3f}, {0.55f, 0.42f}, 0.1f);
    float shackle = arc(p, {0, 0.2f + shackleLift}, 0.33f, 0.08f, 0.0f, kPi);
    // The right leg still has to reach the body, whose top is at y -0.3 + 0.42 = 0.12. With the
    // open lock's lift of 0.2 the leg's round end stops at 0.2 - 0.08 = 0.12 and just touches; a
    // larger lift would leave the shackle floating.
    shackle = unite(shackle, segment(p, {0.33f, 0.2f + shackleLift}, {0.33f, 0.0f + shackleLift}, 0.08f));
    if (shackleLift <= 0.0f) shackle = unite(shackle, segment(p, {-0.33f, 0.2f}, {-0.33f, 0.0f}, 0.08f));
    float hole = unite(circle(p, {0, -0.22f}, 0.1f), box(p, {0, -0.42f}, {0.045f, 0.14f}));
    return cut(unite(body, shackle), hole);
}

// In atlas order, which the cache key follows; "white" comes first, as it is also what an
// empty or unknown sprite name draws.
const Recipe kRecipes[] = {
    {"white", [](Painter& g) { g.fill([](vec2) { return -10.0f; }, kWhite); }},
    {"button",
     [](Painter& g) {
         // The shadow's centre lies lower than the face's, so it shows below: it reaches y -0.96,
         // the face -0.90. The corners end about 27 pixels in, inside the 40-pixel borders, so
         // slicing does not stretch them.
         g.fill([](vec2 p) { return box(p, {0, -0.03f}, {0.96f, 0.93f}, 0.4f); }, rgb(0x000000, 0.3f));
         g.shade(
             [](vec2 p) {
                 return box(p, {0, 0.02f}, {0.94f, 0.92f}, 0.38f);
             },
             [](vec2 p) { return glm::mix(rgb(0xe6e6e6), kWhite, std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f)); });
     },
     vec4(40.0f)},
    {"button_round",
     [](Painter& g) {
         g.fill([](vec2 p) { return circle(p, {0, -0.03f}, 0.95f); }, rgb(0x000000, 0.3f));
         g.shade(
             [](vec2 p) {
                 return circle(p, {0, 0.02f}, 0.92f);
             },
             [](vec2 p) { return glm::mix(rgb(0xe0e0e0), kWhite, std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f)); });
     }},
    {"panel",
     [](Painter& g) {
         // A translucent dark edge under a white face, which can then take any tint. Corner and
         // margin take (0.3 + 0.03) * 62 = 20 pixels, within the 32-pixel borders.
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.97f, 0.97f}, 0.3f); }, rgb(0x000000, 0.25f));
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.93f, 0.93f}, 0.27f); }, kWhite);
     },
     vec4(32.0f)},
    {"panel_dark",
     [](Painter& g) {
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.97f, 0.97f}, 0.3f); }, rgb(0xffffff, 0.6f));
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.92f, 0.92f}, 0.26f); }, kWhite);
     },
     vec4(32.0f)},
    {"bar",
     [](Painter& g) {
         // The round ends take (0.05 + 0.55) * 62 = 37 pixels, within the left and right borders
         // of 40. Top and bottom have no border, as the bar is meant to be stretched along x
         // without losing its ends.
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.95f, 0.6f}, 0.55f); }, kWhite);
     },
     vec4(40.0f, 0.0f, 40.0f, 0.0f)},
    {"bar_bg",
     [](Painter& g) {
         // Slightly larger than "bar" with rounder ends, 0.65 * 62 = 40.3 pixels, hence the
         // borders of 42.
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.97f, 0.68f}, 0.62f); }, rgb(0x000000, 0.5f));
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.9f, 0.58f}, 0.53f); }, rgb(0xffffff, 0.25f));
     },
     vec4(42.0f, 0.0f, 42.0f, 0.0f)},
    {"circle",
     [](Painter& g) {
         g.fill([](vec2 p) { return circle(p, {0, 0}, 0.97f); }, kWhite);
     }},
    {"ring",
     [](Painter& g) {
         g.fill([](vec2 p) { return ring(p, {0, 0}, 0.86f, 0.1f); }, kWhite);
     }},
    {"soft_circle",
     [](Painter& g) {
         g.shade(
             [](vec2 p) {
                 return circle(p, {0, 0}, 0.98f);
             },
             [](vec2 p) {
                 // The alpha fades smoothly from the centre outwards: halfway t is 0.5 and the
                 // alpha 0.25 * 2 = 0.5. At the circle's edge, 0.98, it is about 0.001, so no
                 // outline shows where the shape ends.
                 float t = std::clamp(1.0f - glm::length(p), 0.0f, 1.0f);
                 return vec4(1, 1, 1, t * t * (3.0f - 2.0f * t));
             });
     }},
    {"pause",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(box(p, {-0.28f, 0}, {0.13f, 0.55f}, 0.05f), box(p, {0.28f, 0}, {0.13f, 0.55f}, 0.05f));
         });
     }},
    {"play",
     [](Painter& g) {
         // Subtracting from a polygon's distance grows it by that much and rounds its corners; the
         // arrows do the same.
         g.icon([](vec2 p) { return polygon(p, {{-0.4f, 0.6f}, {0.6f, 0.0f}, {-0.4f, -0.6f}}) - 0.04f; });
     }},
    {"home",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float house =
                 unite(polygon(p, {{0.0f, 0.7f}, {0.7f, 0.05f}, {-0.7f, 0.05f}}), box(p, {0, -0.3f}, {0.48f, 0.38f}));
             // The door reaches y -0.69, just past the wall's foot at -0.68, so no white line is
             // left across the bottom.
             return cut(house, box(p, {0, -0.42f}, {0.14f, 0.27f}));
         });
     }},
    {"retry",
     [](Painter& g) {
         g.icon([](vec2 p) {
             // Runs counter-clockwise from 108 to 405 degrees, leaving a gap between 45 and 108;
             // the arrowhead sits on the end at 108 and points into the gap.
             return unite(arc(p, {0, 0}, 0.5f, 0.11f, kPi * 0.6f, kPi * 2.25f),
                          polygon(p, {{-0.55f, 0.75f}, {-0.02f, 0.45f}, {-0.52f, 0.12f}}));
         });
     }},
    {"next",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(polygon(p, {{-0.65f, 0.5f}, {0.05f, 0.0f}, {-0.65f, -0.5f}}),
                          polygon(p, {{-0.05f, 0.5f}, {0.65f, 0.0f}, {-0.05f, -0.5f}}));
         });
     }},
    {"close",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(segment(p, {-0.45f, -0.45f}, {0.45f, 0.45f}, 0.12f),
                          segment(p, {-0.45f, 0.45f}, {0.45f, -0.45f}, 0.12f));
         });
     }},
    {"check",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(segment(p, {-0.55f, 0.0f}, {-0.15f, -0.4f}, 0.12f),
                          segment(p, {-0.15f, -0.4f}, {0.6f, 0.45f}, 0.12f));
         });
     }},
    {"settings",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float d = circle(p, {0, 0}, 0.5f);
             for (int i = 0; i < 8; ++i) {
                 float a = kPi * static_cast<float>(i) / 4.0f;
                 vec2 dir{std::cos(a), std::sin(a)};
                 // Eight teeth 45 degrees apart. They start at 0.45, inside the disc of radius
                 // 0.5, so no gap opens at their roots.
                 d = unite(d, segment(p, dir * 0.45f, dir * 0.68f, 0.12f));
             }
             return cut(d, circle(p, {0, 0}, 0.22f));
         });
     }},
    {"share",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float d = unite(unite(circle(p, {0.45f, 0.5f}, 0.2f), circle(p, {-0.45f, 0.0f}, 0.2f)),
                             circle(p, {0.45f, -0.5f}, 0.2f));
             return unite(d, unite(segment(p, {-0.45f, 0.0f}, {0.45f, 0.5f}, 0.07f),
                                   segment(p, {-0.45f, 0.0f}, {0.45f, -0.5f}, 0.07f)));
         });
     }},
    {"rate",
     [](Painter& g) {
         g.icon(
             [](vec2 p) {
                 float d = unite(circle(p, {-0.3f, 0.2f}, 0.34f), circle(p, {0.3f, 0.2f}, 0.34f));
                 return unite(d, polygon(p, {{-0.62f, 0.08f}, {0.62f, 0.08f}, {0.0f, -0.65f}}));
             },
             rgb(0xff5a6e));
     }},
    {"info",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(ring(p, {0, 0}, 0.75f, 0.09f),
                          unite(circle(p, {0, 0.35f}, 0.11f), box(p, {0, -0.2f}, {0.09f, 0.3f}, 0.03f)));
         });
     }},
    {"cart",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float basket = polygon(p, {{-0.6f, 0.45f}, {0.7f, 0.45f}, {0.5f, -0.15f}, {-0.45f, -0.15f}});
             float handle = segment(p, {-0.6f, 0.45f}, {-0.75f, 0.7f}, 0.06f);
             return unite(unite(basket, handle),
                          unite(circle(p, {-0.35f, -0.45f}, 0.13f), circle(p, {0.35f, -0.45f}, 0.13f)));
         });
     }},
    {"gift",
     [](Painter& g) {
         g.icon(
             [](vec2 p) {
                 return unite(box(p, {0, -0.25f}, {0.55f, 0.4f}, 0.04f), box(p, {0, 0.25f}, {0.65f, 0.13f}, 0.04f));
             },
             rgb(0xe74c3c));
         // The ribbon uses fill, not icon: a rim of its own would draw a dark outline across the
         // box.
         g.fill(
             [](vec2 p) {
                 return unite(box(p, {0, -0.1f}, {0.1f, 0.6f}),
                              unite(circle(p, {-0.2f, 0.5f}, 0.14f), circle(p, {0.2f, 0.5f}, 0.14f)));
             },
             rgb(0xf1c40f));
     }},
    {"more",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(unite(circle(p, {-0.5f, 0}, 0.15f), circle(p, {0, 0}, 0.15f)), circle(p, {0.5f, 0}, 0.15f));
         });
     }},
    {"gear_d", [](Painter& g) { gear(g, 'D'); }},
    {"gear_p", [](Painter& g) { gear(g, 'P'); }},
    {"gear_r", [](Painter& g) { gear(g, 'R'); }},
    {"gear_n", [](Painter& g) { gear(g, 'N'); }},
    {"pedal_gas",
     [](Painter& g) {
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.42f, 0.92f}, 0.18f); }, rgb(0x15171a, 0.9f));
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.36f, 0.86f}, 0.14f); }, rgb(0x5b6068));
         for (int i = 0; i < 5; ++i) {
             // Five ribs at -0.6, -0.3, 0, 0.3 and 0.6, evenly spaced about the centre.
             float y = -0.6f + 0.3f * static_cast<float>(i);
             g.fill([y](vec2 p) { return box(p, {0, y}, {0.26f, 0.05f}, 0.04f); }, rgb(0x2b2f35));
         }
     }},
    {"pedal_brake",
     [](Painter& g) {
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.9f, 0.62f}, 0.18f); }, rgb(0x15171a, 0.9f));
         g.fill([](vec2 p) { return box(p, {0, 0}, {0.84f, 0.56f}, 0.14f); }, rgb(0x5b6068));
         for (int i = 0; i < 4; ++i) {
             float y = -0.36f + 0.24f * static_cast<float>(i);
             g.fill([y](vec2 p) { return box(p, {0, y}, {0.7f, 0.05f}, 0.04f); }, rgb(0x2b2f35));
         }
     }},
    {"handbrake",
     [](Painter& g) {
         g.fill([](vec2 p) { return circle(p, {0, 0}, 0.92f); }, rgb(0x202428, 0.85f));
         g.fill(
             [](vec2 p) {
                 // The second side arc crosses angle pi, where atan2 jumps to -pi; arc handles
                 // this by raising -0.8 pi to 1.2 pi, which lies within 0.7 pi to 1.3 pi.
                 return unite(ring(p, {0, 0}, 0.52f, 0.07f),
                              unite(arc(p, {0, 0}, 0.74f, 0.06f, -kPi * 0.3f, kPi * 0.3f),
                                    arc(p, {0, 0}, 0.74f, 0.06f, kPi * 0.7f, kPi * 1.3f)));
             },
             rgb(0xff4d3d));
         // Scaled by 2.2 to fit inside the ring, and the distance divided by the same 2.2 to keep
         // the edge one pixel soft.
         g.fill([](vec2 p) { return letter('P', p * 2.2f + vec2(0.05f, 0.0f)) / 2.2f; }, rgb(0xff4d3d));
     }},
    {"steering_wheel",
     [](Painter& g) {
         // The dark ring is 0.04 wider on both sides than the white one painted over it, which
         // leaves an even edging.
         g.fill([](vec2 p) { return ring(p, {0, 0}, 0.8f, 0.16f); }, rgb(0x000000, 0.45f));
         g.fill(
             [](vec2 p) {
                 float d = ring(p, {0, 0}, 0.8f, 0.12f);
                 d = unite(d, circle(p, {0, 0}, 0.24f));
                 d = unite(d, segment(p, {0, 0}, {-0.75f, 0.1f}, 0.08f));
                 d = unite(d, segment(p, {0, 0}, {0.75f, 0.1f}, 0.08f));
                 return unite(d, segment(p, {0, 0}, {0, -0.75f}, 0.08f));
             },
             kWhite);
         g.fill([](vec2 p) { return box(p, {0, 0.8f}, {0.05f, 0.1f}, 0.02f); }, rgb(0xff4d3d));
     }},
    {"controls_switch",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float a = unite(segment(p, {-0.55f, 0.25f}, {0.35f, 0.25f}, 0.08f),
                             polygon(p, {{0.3f, 0.5f}, {0.7f, 0.25f}, {0.3f, 0.0f}}));
             float b = unite(segment(p, {0.55f, -0.3f}, {-0.35f, -0.3f}, 0.08f),
                             polygon(p, {{-0.3f, -0.05f}, {-0.7f, -0.3f}, {-0.3f, -0.55f}}));
             return unite(a, b);
         });
     }},
    {"arrow_left",
     [](Painter& g) {
         g.icon([](vec2 p) { return polygon(p, {{0.45f, 0.7f}, {0.45f, -0.7f}, {-0.6f, 0.0f}}) - 0.06f; });
     }},
    {"arrow_right",
     [](Painter& g) {
         g.icon([](vec2 p) { return polygon(p, {{-0.45f, 0.7f}, {0.6f, 0.0f}, {-0.45f, -0.7f}}) - 0.06f; });
     }},
    {"arrow_up",
     [](Painter& g) {
         g.icon([](vec2 p) { return polygon(p, {{-0.7f, -0.45f}, {0.7f, -0.45f}, {0.0f, 0.6f}}) - 0.06f; });
     }},
    {"arrow_down",
     [](Painter& g) {
         g.icon([](vec2 p) { return polygon(p, {{-0.7f, 0.45f}, {0.0f, -0.6f}, {0.7f, 0.45f}}) - 0.06f; });
     }},
    {"coin",
     [](Painter& g) {
         coinAt(g, {0, 0}, 0.92f);
     }},
    {"coins",
     [](Painter& g) {
         coinAt(g, {-0.38f, -0.35f}, 0.5f);
         coinAt(g, {0.38f, -0.35f}, 0.5f);
         // Painted last so that it lies over the two lower coins, which it overlaps.
         coinAt(g, {0.0f, 0.35f}, 0.5f);
     }},
    {"medal_bronze", [](Painter& g) { medal(g, 0xcd7f32, 0x8c5523); }},
    {"medal_silver", [](Painter& g) { medal(g, 0xc8ccd2, 0x80868f); }},
    {"medal_gold", [](Painter& g) { medal(g, 0xffcc33, 0xb8860b); }},
    {"star",
     [](Painter& g) {
         g.fill([](vec2 p) { return polygon(p, starPoints({0, -0.05f}, 0.98f, 0.42f)) - 0.02f; }, rgb(0xc77800));
         g.shade(
             [](vec2 p) {
                 return polygon(p, starPoints({0, -0.05f}, 0.86f, 0.36f));
             },
             [](vec2 p) { return glm::mix(rgb(0xffb300), rgb(0xffe57a), std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f)); });
     }},
    {"star_empty",
     [](Painter& g) {
         // The same outlines as "star", so swapping one for the other does not shift or resize the
         // picture.
         g.fill([](vec2 p) { return polygon(p, starPoints({0, -0.05f}, 0.98f, 0.42f)) - 0.02f; }, rgb(0x3c3f44, 0.9f));
         g.fill([](vec2 p) { return polygon(p, starPoints({0, -0.05f}, 0.86f, 0.36f)); }, rgb(0x8a8f96));
     }},
    {"finger",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float d = box(p, {0.05f, -0.35f}, {0.38f, 0.38f}, 0.16f);   // palm
             d = unite(d, box(p, {-0.13f, 0.3f}, {0.12f, 0.5f}, 0.12f)); // index finger
             d = unite(d, box(p, {0.13f, -0.02f}, {0.1f, 0.16f}, 0.1f)); // folded fingers
             d = unite(d, box(p, {0.35f, -0.06f}, {0.1f, 0.14f}, 0.1f));
             return unite(d, segment(p, {-0.33f, -0.25f}, {-0.5f, 0.0f}, 0.1f)); // thumb
         });
     }},
    {"lock", [](Painter& g) { g.icon([](vec2 p) { return lockShape(p, 0.0f); }); }},
    {"unlock", [](Painter& g) { g.icon([](vec2 p) { return lockShape(p, 0.2f); }); }},
    {"sound_on",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(speaker(p), unite(arc(p, {-0.05f, 0}, 0.3f, 0.06f, -0.9f, 0.9f),
                                            arc(p, {-0.05f, 0}, 0.55f, 0.06f, -0.9f, 0.9f)));
         });
     }},
    {"sound_off",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(speaker(p), unite(segment(p, {0.15f, 0.25f}, {0.65f, -0.25f}, 0.07f),
                                            segment(p, {0.15f, -0.25f}, {0.65f, 0.25f}, 0.07f)));
         });
     }},
    {"music_on", [](Painter& g) { g.icon(note); }},
    {"music_off",
     [](Painter& g) {
         g.icon([](vec2 p) { return unite(note(p), segment(p, {-0.7f, -0.7f}, {0.7f, 0.75f}, 0.07f)); });
     }},
    {"video_camera",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(box(p, {-0.15f, 0}, {0.5f, 0.36f}, 0.1f),
                          polygon(p, {{0.3f, 0.0f}, {0.8f, 0.35f}, {0.8f, -0.35f}}));
         });
         g.fill([](vec2 p) { return polygon(p, {{-0.35f, 0.18f}, {0.05f, 0.0f}, {-0.35f, -0.18f}}); }, rgb(0xe74c3c));
     }},
    {"car",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float body = box(p, {0, -0.12f}, {0.85f, 0.2f}, 0.12f);
             float cabin = polygon(p, {{-0.45f, 0.05f}, {-0.25f, 0.42f}, {0.3f, 0.42f}, {0.55f, 0.05f}});
             float d = unite(body, cabin);
             // The wheel arches are cut before the smaller wheels are added, which leaves a gap of
             // 0.24 - 0.17 = 0.07. The rim grows 0.05 from both sides, so that gap shows up as a
             // dark line.
             d = cut(d, unite(circle(p, {-0.5f, -0.32f}, 0.24f), circle(p, {0.5f, -0.32f}, 0.24f)));
             return unite(d, unite(circle(p, {-0.5f, -0.32f}, 0.17f), circle(p, {0.5f, -0.32f}, 0.17f)));
         });
     }},
    {"timer",
     [](Painter& g) {
         g.icon([](vec2 p) {
             float d = ring(p, {0, -0.1f}, 0.6f, 0.09f);
             d = unite(d, box(p, {0, 0.66f}, {0.16f, 0.07f}, 0.03f));
             d = unite(d, segment(p, {0, -0.1f}, {0.0f, 0.28f}, 0.07f));
             return unite(d, segment(p, {0, -0.1f}, {0.25f, -0.2f}, 0.07f));
         });
     }},
    {"flag",
     [](Painter& g) {
         g.icon([](vec2 p) {
             return unite(segment(p, {-0.6f, -0.85f}, {-0.6f, 0.8f}, 0.06f), box(p, {0.05f, 0.4f}, {0.6f, 0.38f}));
         });
         // The icon has already drawn pole and cloth in white with a rim; this covers the same
         // cloth with its pattern.
         g.shade(
             [](vec2 p) {
                 return box(p, {0.05f, 0.4f}, {0.6f, 0.38f});
             },
             [](vec2 p) {
                 // The cloth divides into 6 columns of 0.2 and 4 rows of 0.19. The point (0, 0.5)
                 // falls in column 2, row 2, and the even sum makes it dark. floor, unlike a plain
                 // cast, keeps squares even for edge pixels whose centre lies slightly outside the
                 // cloth.
                 int cx = static_cast<int>(std::floor((p.x + 0.55f) / 0.2f)),
                     cy = static_cast<int>(std::floor((p.y - 0.02f) / 0.19f));
                 return ((cx + cy) % 2 == 0) ? rgb(0x111111) : kWhite;
             });
     }},
    {"gradient",
     [](Painter& g) {
         // The constant -10 counts as deep inside, so the whole sprite is covered and the alpha
         // alone draws it: near 0 at the top, 0.5 in the middle, near 1 at the bottom.
         g.shade([](vec2) { return -10.0f; },
                 [](vec2 p) { return vec4(1, 1, 1, std::clamp(0.5f - p.y * 0.5f, 0.0f, 1.0f)); });
     }},
};

vec4 texelAt(const ImageRGBA& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// What a sprite's pixels allow the renderer to skip: the clear margin around the drawing,
// and the texture fetch over a centre that vertex colours can reproduce.
void measure(const ImageRGBA& img, Sprite& s) {
    // Starts as an inside-out box, so the first inked pixel sets every side. If none is found x1
    // stays 0 and the result below is the empty rectangle.
    int x0 = s.width, y0 = s.height, x1 = 0, y1 = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (img.at(s.x + x, s.y + y)[3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                // The far sides are exclusive, hence the + 1. Coordinates count from the sprite's
                // own top left corner, not the atlas's.
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    s.inked = x1 > x0 ? glm::ivec4(x0, y0, x1, y1) : glm::ivec4(0);

    // The centre between the borders (left, bottom, right, top), rows top to bottom.
    const int cx0 = static_cast<int>(s.border.x), cx1 = s.width - static_cast<int>(s.border.z);
    // Rows run downwards, so the top border (w) comes off the start and the bottom one (y) off the
    // end. For "bar" the centre is columns 40 to 83 and all 124 rows.
    const int cy0 = static_cast<int>(s.border.w), cy1 = s.height - static_cast<int>(s.border.y);
    // Borders that meet or cross leave no centre to replace.
    if (cx1 <= cx0 || cy1 <= cy0) return;
    // The first allows neighbouring colours to differ by one 8-bit step from rounding, the second
    // by two, as both the row and the line's ends are rounded.
    constexpr float kRowTolerance = 1.5f / 255.0f, kLineTolerance = 2.5f / 255.0f;
    auto far = [](vec4 a, vec4 b, float tol) {
        vec4 d = glm::abs(a - b);
        return std::max({d.r, d.g, d.b, d.a}) > tol;
    };
    std::vector<vec4> rows;
    for (int y = cy0; y < cy1; ++y) {
        // Texels are compared with the row's first one and not with their neighbour, so a slow
        // drift across the row cannot slip through.
        const vec4 first = texelAt(img, s.x + cx0, s.y + y);
        for (int x = cx0 + 1; x < cx1; ++x)
            if (far(texelAt(img, s.x + x, s.y + y), first, kRowTolerance)) return;
        rows.push_back(first);
    }
    const float n = static_cast<float>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A single row has no length to divide by, so it uses t = 0.
        const float t = rows.size() > 1 ? static_cast<float>(i) / (n - 1.0f) : 0.0f;
        // The line is drawn between the first and last row alone. "bar" fails here: both end rows
        // are clear while the rows between are white.
        if (far(rows[i], glm::mix(rows.front(), rows.back(), t), kLineTolerance)) return;
    }
    // The rows' colours sit at texel centres; the centre's edges lie half a texel further out.
    const vec4 step = rows.size() > 1 ? (rows.back() - rows.front()) / (n - 1.0f) : vec4(0.0f);
    // Set after every test has passed; the early returns above leave it as layOut made it.
    s.plainCentre = true;
    // For "gradient" the alpha runs from 1 to 254 over 124 rows, a step of 253 / 123 = 2.06. Half
    // a step further out gives -0.03 and 255.03, which the clamp brings to exactly 0 and 1.
    s.centreTop = glm::clamp(rows.front() - step * 0.5f, 0.0f, 1.0f);
    s.centreBottom = glm::clamp(rows.back() + step * 0.5f, 0.0f, 1.0f);
}

// Paints within the sprite's rectangle and leaves the padding clear, apart from "white".
void paint(ImageRGBA& img, const Recipe& r, const Sprite& s) {
    Painter painter(img, s.x, s.y, s.width, s.height);
    r.paint(painter);
    if (s.name == "white") {
        // Fill the padding too, so filtering at the sprite's edge stays white.
        Painter whole(img, s.x - kPad, s.y - kPad, kCell, kCell);
        whole.fill([](vec2) { return -10.0f; }, kWhite);
    }
}

// The cache holds the picture; what is measured from it is measured again.
std::uint32_t cacheKey() {
    // Starts from the sizes and the number of recipes, so a cached picture laid out differently
    // does not match. The temporary array lives until the call returns.
    std::uint32_t key =
        crc32Of(std::array<int, 4>{kAtlas, kCell, kPad, static_cast<int>(std::size(kRecipes))}.data(), 4 * sizeof(int));
    // The names are chained in table order, so renaming or reordering recipes changes the key. The
    // closing zero is included to keep the names apart: "ab", "c" and "a", "bc" would otherwise
    // give the same bytes.
    for (const Recipe& r : kRecipes) key = crc32Of(r.name, std::strlen(r.name) + 1, key);
    return key;
}

} // namespace

// Paints afresh: with a null cache, readCache returns false at once and build stores nothing.
SpriteAtlas::SpriteAtlas() {
    LogNotes notes;
    build(nullptr, notes);
}

// What happened is added to `notes` for the caller, not logged here.
SpriteAtlas::SpriteAtlas(const AssetCache* cache, LogNotes& notes) { build(cache, notes); }

// Each sprite paints (and is measured) in a cell of its own, so the cells are done on
// several threads; the picture is the same whatever the threads did.
void SpriteAtlas::build(const AssetCache* cache, LogNotes& notes) {
    const auto started = std::chrono::steady_clock::now();
    // Must come first: painting and measuring both need the positions, and sprites_[i] must belong
    // to kRecipes[i].
    layOut();
    const std::uint32_t key = cacheKey();
    const bool cached = readCache(cache, key, notes);
    // Gives the picture its size before the threads start, and clears it, since the painter blends
    // over what is there.
    if (!cached) image_.resize(kAtlas, kAtlas);
    // Each turn writes to its own cell and its own entry of sprites_, and neither container
    // changes size meanwhile, so no lock is needed.
    parallelFor(sprites_.size(), [&](std::size_t i) {
        Sprite& s = sprites_[i];
        if (!cached) paint(image_, kRecipes[i], s);
        // Reads the finished pixels, so it has to follow the painting; a picture from the cache is
        // measured as well.
        measure(image_, s);
    });
    // Taken before the picture is stored, so the time reported leaves out writing the cache.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (cached) {
        notes.emplace_back(LogLevel::Info, fmt::format("sprites: atlas read from the cache in {:.1f} ms", ms));
        return;
    }
    std::string why;
    // A failed store costs a warning and nothing more, as the picture in memory is complete. An
    // empty `why` is also what lets the last note say "and cached".
    if (cache && cache->enabled() && !cache->store("sprites", key, image_.pixels, &why))
        notes.emplace_back(LogLevel::Warning, fmt::format("sprites: atlas not cached: {}", why));
    notes.emplace_back(LogLevel::Info, fmt::format("sprites: {} painted in {:.1f} ms{}", sprites_.size(), ms,
                                                   cache && cache->enabled() && why.empty() ? " and cached" : ""));
}

// One cell per recipe, row by row, each sprite inset by the padding.
void SpriteAtlas::layOut() {
    const int perRow = kAtlas / kCell;
    const float texel = 1.0f / static_cast<float>(kAtlas);
    sprites_.clear();
    for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
        // Recipe 9 is in column 1, row 1: its cell starts at (128, 128), the sprite at (130, 130),
        // and its texture coordinates run from 130 / 1024 = 0.127 to 254 / 1024 = 0.248.
        const int cx = (static_cast<int>(i) % perRow) * kCell, cy = (static_cast<int>(i) / perRow) * kCell;
        Sprite s;
        s.name = kRecipes[i].name;
        s.x = cx + kPad;
        s.y = cy + kPad;
        s.width = kCell - 2 * kPad;
        s.height = kCell - 2 * kPad;
        s.border = kRecipes[i].border;
        // uvMin is the top left corner, as the picture's rows start at the top. The coordinates
        // lie on the texels' outer edges, so smooth filtering there reaches into the padding.
        s.uvMin = {static_cast<float>(s.x) * texel, static_cast<float>(s.y) * texel};
        s.uvMax = {static_cast<float>(s.x + s.width) * texel, static_cast<float>(s.y + s.height) * texel};
        sprites_.push_back(std::move(s));
    }
}

// True when image_ now holds the cached picture; on false image_ is untouched and the caller has
// to paint.
bool SpriteAtlas::readCache(const AssetCache* cache, std::uint32_t key, LogNotes& notes) {
    if (!cache) return false;
    const std::size_t bytes = static_cast<std::size_t>(kAtlas) * kAtlas * 4;
    std::vector<std::uint8_t> blob;
    std::string why;
    const AssetCache::Result r = cache->load("sprites", key, blob, &why);
    // The size is checked as well as the key, since the rest of the code reads the full 1024 x
    // 1024 x 4 bytes.
    if (r == AssetCache::Result::Hit && blob.size() == bytes) {
        image_.width = image_.height = kAtlas;
        image_.pixels = std::move(blob);
        return true;
    }
    if (r == AssetCache::Result::Hit) why = "it holds a picture of another size";
    // Without a reason nothing is noted. A stale file is worth an Info; other reasons, a wrong
    // size among them, give a Warning.
    if (!why.empty())
        notes.emplace_back(r == AssetCache::Result::Stale ? LogLevel::Info : LogLevel::Warning,
                           fmt::format("sprites: cache file {} not used ({}); painting again",
                                       cache->fileOf("sprites").string(), why));
    return false;
}

// Null when no name matches exactly. The pointer leads into sprites_, so it is good as long as the
// atlas lives and is not laid out again.
const Sprite* SpriteAtlas::find(std::string_view name) const {
    for (const Sprite& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

// For callers that must draw something: an empty name quietly gives the first sprite, an unknown
// one gives the same sprite with a warning. This relies on "white" staying first in the recipe
// table.
const Sprite& SpriteAtlas::get(std::string_view name) const {
    if (name.empty()) return sprites_.front();
    if (const Sprite* s = find(name)) return *s;
    // Shared by all atlases and threads, so a name missing in every frame is reported once in the
    // program's run and not each time. The lock is taken only for unknown names; successful
    // lookups do not wait for it.
    static std::mutex m;
    static std::set<std::string, std::less<>> said;
    std::lock_guard<std::mutex> lock(m);
    // std::less<> lets the set be searched with a string_view, without building a string for names
    // already reported.
    if (said.find(name) == said.end()) {
        said.emplace(name);
        logWarning("sprite \"{}\" is not in the atlas; drawn as \"white\"", name);
    }
    return sprites_.front();
}

// Copies of the names in atlas order, "white" first.
std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (const Sprite& s : sprites_) out.push_back(s.name);
    return out;
}

// The shared atlas is held by RenderAssets; this passes on a reference to it.
const SpriteAtlas& SpriteAtlas::instance() { return RenderAssets::sprites(); }

} // namespace eng
