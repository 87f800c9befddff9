#pragma once

#include "engine/reflect/Event.hpp"
#include "engine/ui/Selectable.hpp"

namespace eng {

template <class T> class TypeBuilder;

/// A pressable widget: a click (down and up on it with the same finger) while it is
/// interactable raises `onClick`, whose calls the scene wires, e.g.
/// [{"target": "UIInputHandler", "component": "UIInputHandler", "method": "InputRecieved", "arg": "Play"}].
class Button : public Selectable {
public:
    Event onClick;

    static void reflect(TypeBuilder<Button>& t);

    /// Raises onClick as a click would (nothing when not interactable).
    void press();
    void activate() override { press(); }

    void onPointerClick(const PointerEvent& e) override;
};

} // namespace eng
