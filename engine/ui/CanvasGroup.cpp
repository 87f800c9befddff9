/*
 * Answers two questions about an object: how far it is faded and whether it is locked by the
 * enabled groups on it and its ancestors. Both queries share one upward walk through the parents.
 * Nothing is cached, so a changed group or a new parent counts from the next call.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/WidgetKind.hpp"

#include <algorithm>

namespace eng {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {
// Buttons ask this every frame of every component up their chain of parents.
template <class F> void forEachGroupUp(const GameObject& obj, F&& fn) {
    // Starts at the object itself, so its own group counts. A callback returning false ends the
    // whole walk, not just this object.
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if ((widgetKindOf(*c) & kWidgetGroup) && c->enabled())
                if (!fn(static_cast<const CanvasGroup&>(*c))) return;
}
} // namespace

float CanvasGroup::alphaOf(const GameObject& obj) {
    float a = 1.0f;
    // Groups at 0.5 and 0.4 give 0.2; each factor is clamped first, so an alpha of 3 counts as 1.
    forEachGroupUp(obj, [&](const CanvasGroup& g) {
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::interactableOf(const GameObject& obj) {
    bool unlocked = true;
    forEachGroupUp(obj, [&](const CanvasGroup& g) {
        unlocked = g.interactable;
        return unlocked; // the first group that locks settles it
    });
    return unlocked;
}

} // namespace eng
