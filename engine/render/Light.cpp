/*
 * Tracks enabled lights in a process-wide list, in the order they were enabled, from which
 * active() picks the first that belongs to the current engine.
 */
#include "engine/render/Light.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"

#include <algorithm>
#include <vector>

namespace eng {

namespace {
std::vector<Light*>& enabledLights() {
    static std::vector<Light*> list;
    return list;
}
void forget(Light* l) {
    auto& v = enabledLights();
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}
} // namespace

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color).field("intensity", &Light::intensity).field("ambientColor", &Light::ambientColor);
}

void Light::onEnable() {
    // Removing first keeps a single entry per light.
    forget(this);
    enabledLights().push_back(this);
}
void Light::onDisable() { forget(this); }
void Light::onDestroy() { forget(this); }

// With no current engine, e is null and matches no light.
Light* Light::active() {
    Engine* e = Engine::currentOrNull();
    for (Light* l : enabledLights())
        if (&l->engine() == e && l->isActiveAndEnabled()) return l;
    return nullptr;
}

} // namespace eng
