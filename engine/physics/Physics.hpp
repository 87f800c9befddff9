#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace eng {

class Collider;
class GameObject;

/// What a ray cast found. The pointers are valid until the scene changes or the
/// collider is destroyed; copy what you need to keep.
struct RaycastHit {
    Collider* collider = nullptr;     ///< the collider hit (a trigger counts)
    GameObject* gameObject = nullptr; ///< the collider's object
    glm::vec3 point{0.0f};            ///< world position of the hit
    glm::vec3 normal{0.0f};           ///< surface normal at the hit
    float distance = 0.0f;            ///< from the origin along the ray
};

/// Queries on the physics world of the running engine's active scene.
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    /// The first collider (solid or trigger) on a layer in `layerMask` that the ray from
    /// `origin` along `direction` meets within `maxDistance`. False (and `out` untouched)
    /// when nothing is hit, the direction is zero or there is no physics world.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                        RaycastHit& out);
    /// The same with every layer.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& out) {
        return raycast(origin, direction, maxDistance, kAllLayers, out);
    }

    /// A mask of the named layers of the running engine's content; unknown names are
    /// logged and left out.
    static std::uint32_t layerMask(std::initializer_list<std::string_view> layerNames);

    /// World gravity of the active scene (default 0, -9.81, 0).
    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);
};

} // namespace eng
