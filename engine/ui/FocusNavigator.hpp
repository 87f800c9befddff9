#pragma once

#include "engine/runtime/Module.hpp"
#include "engine/scene/Object.hpp"

#include <glm/vec2.hpp>

#include <vector>

namespace eng {

class Engine;
class Selectable;

/// Keyboard and gamepad use of the widgets: the arrow keys (the pad's D-pad) move a focus
/// ring between the selectables on screen, to the nearest one in that direction; Tab
/// steps through them in drawing order; Enter or Space (the pad's A) submits the focused
/// one (Selectable::onSubmit). Left and right go to the focused widget first
/// (onNavigateLeft/Right: a slider steps); only when it declines does the ring move.
/// The ring shows while a keyboard or pad was the last device used; a touch hides it (the
/// renderer's FocusRing draws it).
///
/// A screen that uses keys for something else says so: while disabled (driving) nothing
/// here reads a key, and with horizontal moves off (the showroom pages cars with
/// left/right) left and right reach only the focused widget.
class FocusNavigator : public Module {
public:
    static FocusNavigator* of(Engine& engine);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setHorizontalMoves(bool on) { horizontal_ = on; }

    /// The widget with the ring, or nullptr.
    Selectable* focused() const;
    /// Puts the ring on a widget (nullptr: nowhere).
    void focus(Selectable* s);
    /// Whether the ring is drawn this frame.
    bool ringVisible() const;

    void attach(Engine& engine) override;
    void sceneUnloading(Scene& scene) override;
    void processInput() override;

private:
    std::vector<Selectable*> candidates() const;
    void move(glm::vec2 direction, const std::vector<Selectable*>& all);
    void step(int by, const std::vector<Selectable*>& all);

    Engine* engine_ = nullptr;
    Ref<Selectable> focused_;
    Ref<Selectable> lostFocus_; ///< had the ring until it went from the screen
    bool enabled_ = true;
    bool horizontal_ = true;
};

} // namespace eng
