#include "engine/ui/CanvasGroup.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/GameObject.hpp"

#include <algorithm>

namespace eng {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

float CanvasGroup::alphaOf(const GameObject& obj) {
    float a = 1.0f;
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled())
                a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

bool CanvasGroup::interactableOf(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable)
                return false;
    return true;
}

} // namespace eng
