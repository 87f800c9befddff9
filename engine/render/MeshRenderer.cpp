/*
 * Decides which built-in shape an object draws and how large a sphere encloses it in the world.
 * The mesh name is the source: setPrimitive() only rewrites it, and primitive() resolves it when
 * next asked. worldBounds() places that shape's entry from one shared table with the object's
 * transform.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

namespace eng {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("castShadow", &MeshRenderer::castShadow);
}

PrimitiveType MeshRenderer::primitive() const {
    // Looked up again only when the name differs from the last one resolved, so an unknown name
    // does not warn on every call.
    if (resolvedName_ != mesh) {
        resolvedName_ = mesh;
        if (!primitiveFromName(mesh, resolved_)) {
            logWarning("MeshRenderer on \"{}\": unknown mesh \"{}\", drawn as a cube", gameObject().path(), mesh);
            resolved_ = PrimitiveType::Cube;
        }
    }
    return resolved_;
}

void MeshRenderer::setPrimitive(PrimitiveType p) { mesh = primitiveName(p); }

namespace {
struct Bounds {
    glm::vec3 center;
    float radius;
};
const Bounds& boundsOf(PrimitiveType p) {
    // Built once, on first use, and indexed by enum value, so the enumerators must stay contiguous
    // from 0 with Count last.
    static const auto table = [] {
        std::vector<Bounds> b;
        for (int i = 0; i < static_cast<int>(PrimitiveType::Count); ++i) {
            MeshData m = makePrimitive(static_cast<PrimitiveType>(i));
            b.push_back({m.center(), m.radius()});
        }
        return b;
    }();
    return table[static_cast<std::size_t>(p)];
}
} // namespace

void MeshRenderer::worldBounds(glm::vec3& center, float& radius) const {
    const Bounds& b = boundsOf(primitive());
    const Transform& t = transform();
    center = t.transformPoint(b.center);
    // Mirrored axes count by size: a scale of (1, -3, 2) makes the radius 3 times as large.
    glm::vec3 s = glm::abs(t.lossyScale());
    radius = b.radius * std::max({s.x, s.y, s.z});
}

void MeshRenderer::onEnable() { detail::listAdd(this); }
void MeshRenderer::onDisable() { detail::listRemove(this); }
void MeshRenderer::onDestroy() { detail::listRemove(this); }

} // namespace eng
