/*
 * Forwards static physics calls to the PhysicsWorld module of the current Engine, looked up on
 * each call, so a call made without an engine gets a fallback result.
 */
#include "engine/physics/Physics.hpp"

#include "engine/io/Content.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

namespace eng {

namespace {
PhysicsWorld* world() {
    Engine* e = Engine::currentOrNull();
    return e ? e->module<PhysicsWorld>() : nullptr;
}
} // namespace

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                      RaycastHit& out) {
    PhysicsWorld* w = world();
    return w && w->raycast(origin, direction, maxDistance, layerMask, out);
}

std::uint32_t Physics::layerMask(std::initializer_list<std::string_view> layerNames) {
    Engine* e = Engine::currentOrNull();
    std::uint32_t mask = 0;
    for (std::string_view n : layerNames) {
        int i = e && e->hasContent() ? e->content().layerIndex(n) : -1;
        if (i < 0) {
            logWarning("unknown layer \"{}\" in a layer mask", n);
            continue;
        }
        // Layer index 3 sets bit 3, so layers 0 and 3 together give mask 9.
        mask |= 1u << i;
    }
    return mask;
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = world();
    return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

// Without a physics world the new value is dropped, and gravity() keeps giving its default.
void Physics::setGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = world()) w->setGravity(g);
}

} // namespace eng
