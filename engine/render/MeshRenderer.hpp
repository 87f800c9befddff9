#pragma once

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {

template <class T> class TypeBuilder;

/// Draws one built-in shape with a material at its object's transform. Renderers of the
/// same shape and texture are drawn together in one instanced call.
class MeshRenderer : public Component {
public:
    std::string mesh = "Cube"; ///< a PrimitiveType name
    Material material;
    bool castShadow = false; ///< a soft blob on the ground under the shape

    static void reflect(TypeBuilder<MeshRenderer>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// This renderer's own material (changing it changes only this object).
    Material& getMaterial() { return material; }
    /// The shape drawn; an unknown mesh name is logged once and drawn as a cube.
    PrimitiveType primitive() const;
    void setPrimitive(PrimitiveType p);

    /// World-space bounding sphere of the shape.
    void worldBounds(glm::vec3& center, float& radius) const;

private:
    mutable std::string resolvedName_;
    mutable PrimitiveType resolved_ = PrimitiveType::Cube;
};

} // namespace eng
