#pragma once

#include "engine/scene/Component.hpp"

namespace eng {

template <class T> class TypeBuilder;

/// Fades, locks or hides from the pointer a whole subtree of widgets at once.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;         ///< multiplies the alpha of every widget below
    bool interactable = true;   ///< false: buttons and toggles below do not react
    bool blocksRaycasts = true; ///< false: widgets below take no pointer hits

    static void reflect(TypeBuilder<CanvasGroup>& t);

    /// The product of the alpha of every enabled group on `obj` and its ancestors.
    static float alphaOf(const GameObject& obj);
    /// False when an enabled group on `obj` or an ancestor is not interactable.
    static bool interactableOf(const GameObject& obj);
};

} // namespace eng
