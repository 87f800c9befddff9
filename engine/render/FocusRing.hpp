#pragma once

#include "engine/runtime/Module.hpp"

namespace eng {

class Engine;

/// Draws the keyboard and gamepad focus ring of the ui's FocusNavigator on top of every
/// widget, with the key that submits the focused one ("Enter", or "A" on a pad).
class FocusRing : public Module {
public:
    void attach(Engine& engine) override { engine_ = &engine; }
    void gui() override;

private:
    Engine* engine_ = nullptr;
};

} // namespace eng
