// Built-in shapes, kept low in vertices: a software renderer sets up every triangle of
// hundreds of props each frame.
// Each generator lays out vertices with outward normals and lets
// orient() fix the winding of every triangle from those normals, so the generators
// never have to get the index order right by hand.
#include "engine/render/Mesh.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kPi = glm::pi<float>();

// Compares each triangle's cross product with the sum of its vertex normals and swaps two indices
// when they oppose. The plane's first triangle, (-5,0,-5), (5,0,-5), (5,0,5), gives (0,-100,0)
// against a normal sum of (0,3,0), so it is flipped.
void orient(MeshData& m, std::size_t firstIndex = 0) {
    for (std::size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        glm::vec3 geo = glm::cross(b.position - a.position, c.position - a.position);
        glm::vec3 want = a.normal + b.normal + c.normal;
        if (glm::dot(geo, want) < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Corners must go around the perimeter; the quad is split along the diagonal from a to c.
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid of (cols+1) x (rows+1) vertices from a callback, stitched into quads.
template <class F> void grid(MeshData& m, int cols, int rows, F&& at) {
    // Indices start after the vertices already present, so a grid can be appended to other
    // geometry.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
            m.vertices.push_back(
                at(static_cast<float>(c) / static_cast<float>(cols), static_cast<float>(r) / static_cast<float>(rows)));
    auto w = static_cast<std::uint32_t>(cols + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Vertices are stored row by row, w to a row. A 1 x 1 grid has w = 2 and yields the
            // quad 0, 1, 3, 2.
            std::uint32_t i = base + static_cast<std::uint32_t>(r) * w + static_cast<std::uint32_t>(c);
            addQuad(m, i, i + 1, i + w + 1, i + w);
        }
}

MeshData cube() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u must not be parallel to n, or the cross product below would be zero; the top and
        // bottom faces therefore take X instead of Y.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(n, u);
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        // Each face gets four vertices of its own, because a corner shared between faces could not
        // hold three flat normals. The -1..1 corners become positions at +-0.5 and texture
        // coordinates 0..1.
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners)
            m.vertices.push_back({n * 0.5f + u * (c.x * 0.5f) + v * (c.y * 0.5f), n, c * 0.5f + 0.5f});
        addQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

MeshData plane() {
    MeshData m;
    // One quad: lighting is per vertex and even over a flat face, and every extra edge
    // costs a rasterizer partly covered blocks along it.
    grid(m, 1, 1, [](float s, float t) {
        return Vertex{{(s - 0.5f) * 10.0f, 0.0f, (t - 0.5f) * 10.0f}, {0, 1, 0}, {s, t}};
    });
    return m;
}

MeshData quad() {
    MeshData m;
    grid(m, 1, 1, [](float s, float t) { return Vertex{{s - 0.5f, t - 0.5f, 0.0f}, {0, 0, -1}, {s, t}}; });
    return m;
}

// A disc at height y facing ny (+1 up, -1 down).
void disc(MeshData& m, float y, float ny, float radius, int segments) {
    // Taken before the centre is pushed, so the rim starts at centre + 1. The rim's first point is
    // stored again at the end, which lets the last triangle use k + 1 without wrapping: 8 segments
    // make 10 vertices.
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float x = std::cos(a), z = std::sin(a);
        m.vertices.push_back({{x * radius, y, z * radius}, {0, ny, 0}, {x * 0.5f + 0.5f, z * 0.5f + 0.5f}});
    }
    for (int i = 0; i < segments; ++i) {
        auto k = centre + 1 + static_cast<std::uint32_t>(i);
        m.indices.insert(m.indices.end(), {centre, k, k + 1});
    }
}

MeshData cylinder(int seg) {
    MeshData m;
    // The side spans y -1 to 1 at radius 0.5. The discs bring their own rim vertices, since their
    // normals point along Y while the side's point outward.
    grid(m, seg, 1, [](float s, float t) {
        float a = 2.0f * kPi * s;
        glm::vec3 n{std::cos(a), 0.0f, std::sin(a)};
        return Vertex{{n.x * 0.5f, t * 2.0f - 1.0f, n.z * 0.5f}, n, {s, t}};
    });
    disc(m, 1.0f, 1.0f, 0.5f, seg);
    disc(m, -1.0f, -1.0f, 0.5f, seg);
    return m;
}

MeshData sphere(int seg, int rings) {
    MeshData m;
    grid(m, seg, rings, [](float s, float t) {
        // Latitude runs from -90 to 90 degrees, so the first and last rows shrink to the poles.
        // The columns at s = 0 and s = 1 coincide in space but keep different texture coordinates,
        // which closes the seam without smearing the texture.
        float lon = 2.0f * kPi * s, lat = kPi * (t - 0.5f);
        glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        return Vertex{n * 0.5f, n, {s, t}};
    });
    return m;
}

// The side's edge moves 0.5 inward while rising 1, so its perpendicular is (1, 0.5) / sqrt(1.25),
// about 0.894 outward and 0.447 up.
MeshData cone(int seg) {
    MeshData m;
    // Side normals lean up by the slope (radius 0.5 over height 1).
    const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
    grid(m, seg, 1, [&](float s, float t) {
        float a = 2.0f * kPi * s;
        float r = 0.5f * (1.0f - t);
        glm::vec3 n{std::cos(a) * nr, ny, std::sin(a) * nr};
        return Vertex{{std::cos(a) * r, t - 0.5f, std::sin(a) * r}, n, {s, t}};
    });
    disc(m, -0.5f, -1.0f, 0.5f, seg);
    // The tip row is degenerate; drop triangles with no area.
    std::vector<std::uint32_t> kept;
    // Both upper corners of a side quad meet at the tip, so one of its two triangles is flat. With
    // 16 segments the 32 side triangles drop to 16; the vertices all stay.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
        if (glm::length(glm::cross(b - a, c - a)) > 1e-7f)
            kept.insert(kept.end(), m.indices.begin() + static_cast<std::ptrdiff_t>(i),
                        m.indices.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    m.indices = std::move(kept);
    return m;
}

MeshData capsule(int seg, int ringsPerCap) {
    MeshData m;
    // One grid from the bottom pole to the top pole; the equator row is doubled so the
    // straight middle part stretches between the two half spheres.
    const int rows = ringsPerCap * 2 + 1;
    grid(m, seg, rows, [&](float s, float t) {
        // Recovers the row number from t; rounding guards against r / rows * rows landing just
        // below a whole number.
        int r = static_cast<int>(std::lround(t * static_cast<float>(rows)));
        float lat, yOff;
        // With 4 rings per cap there are 9 row steps: rows 0 to 4 climb from the bottom pole to
        // the equator at y -0.5, rows 5 to 9 from the equator at y 0.5 to the top pole.
        if (r <= ringsPerCap) {
            lat = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / static_cast<float>(ringsPerCap);
            yOff = -0.5f;
        } else {
            lat = kPi * 0.5f * static_cast<float>(r - ringsPerCap - 1) / static_cast<float>(ringsPerCap);
            yOff = 0.5f;
        }
        float lon = 2.0f * kPi * s;
        glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        glm::vec3 p = n * 0.5f + glm::vec3(0, yOff, 0);
        // The texture's v follows height rather than row number, so the two equator rows sit at
        // 0.25 and 0.75 whatever the ring count.
        return Vertex{p, n, {s, (p.y + 1.0f) * 0.5f}};
    });
    return m;
}

} // namespace

void MeshData::computeBounds() {
    // front() needs at least one vertex, so an empty mesh gets a zero-size box at the origin.
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// Distance from center() to the farthest vertex, 0 for an empty mesh. Nothing is cached: each call
// walks all the vertices.
float MeshData::radius() const {
    glm::vec3 c = center();
    float r = 0.0f;
    for (const Vertex& v : vertices) r = std::max(r, glm::length(v.position - c));
    return r;
}

MeshData makePrimitive(PrimitiveType type, MeshDetail detail) {
    MeshData m;
    const bool tiny = detail == MeshDetail::Tiny;
    // Tiny also counts as low, so the choices below must test tiny first. A sphere gets 6 x 4, 8 x
    // 6 or 16 x 10 segments and rings.
    const bool low = detail == MeshDetail::Low || tiny;
    const int seg = tiny ? 6 : low ? 8 : 16;
    switch (type) {
    case PrimitiveType::Cube: m = cube(); break;
    case PrimitiveType::Plane: m = plane(); break;
    case PrimitiveType::Quad: m = quad(); break;
    case PrimitiveType::Cylinder: m = cylinder(seg); break;
    case PrimitiveType::Sphere: m = sphere(seg, tiny ? 4 : low ? 6 : 10); break;
    case PrimitiveType::Cone: m = cone(seg); break;
    case PrimitiveType::Capsule: m = capsule(seg, tiny ? 1 : low ? 2 : 4); break;
    case PrimitiveType::Count: m = cube(); break;
    }
    // Runs once the shape is complete, caps included, because the generators leave the winding
    // unsettled.
    orient(m);
    m.computeBounds();
    return m;
}

namespace {
// Indexed by the enum's numeric value in both functions below, so the order and number of names
// must match PrimitiveType.
constexpr const char* kNames[] = {"Cube", "Plane", "Quad", "Cylinder", "Sphere", "Cone", "Capsule"};
}

// The match is exact and case-sensitive; out keeps its old value when nothing matches.
bool primitiveFromName(std::string_view name, PrimitiveType& out) {
    for (int i = 0; i < static_cast<int>(PrimitiveType::Count); ++i)
        if (name == kNames[i]) {
            out = static_cast<PrimitiveType>(i);
            return true;
        }
    return false;
}

const char* primitiveName(PrimitiveType type) {
    auto i = static_cast<int>(type);
    // Count and values outside the enum read as "Cube" instead of indexing past the table.
    return i >= 0 && i < static_cast<int>(PrimitiveType::Count) ? kNames[i] : "Cube";
}

} // namespace eng
