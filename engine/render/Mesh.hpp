#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

/// The built-in shapes. Sizes follow one convention: a unit cube, a 10 x 10 plane facing
/// +Y, a unit quad facing -Z (towards a camera that looks along +Z), a cylinder and
/// capsule of height 2 and diameter 1 along Y, a sphere of diameter 1, a cone of height 1
/// and base diameter 1 pointing up +Y. Every shape is centred on its origin.
enum class PrimitiveType { Cube = 0, Plane, Quad, Cylinder, Sphere, Cone, Capsule, Count };

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

/// Triangles on the CPU (GL-free, so shapes can be checked headless). For every triangle
/// (a, b, c), cross(b - a, c - a) points out of the shape.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    glm::vec3 center() const { return (boundsMin + boundsMax) * 0.5f; }
    float radius() const; ///< of the sphere around center() that holds every vertex
    void computeBounds();
};

/// How finely round shapes are cut: Low has half the segments around and fewer rings, for
/// shapes that cover few pixels; Tiny fewer still, for shapes a few pixels across. Cube,
/// plane and quad are the same at every level.
enum class MeshDetail { Full = 0, Low = 1, Tiny = 2 };
inline constexpr int kMeshDetailLevels = 3;

MeshData makePrimitive(PrimitiveType type, MeshDetail detail = MeshDetail::Full);
/// "Cube", "Plane", "Quad", "Cylinder", "Sphere", "Cone", "Capsule"; false when unknown.
bool primitiveFromName(std::string_view name, PrimitiveType& out);
const char* primitiveName(PrimitiveType type);

} // namespace eng
