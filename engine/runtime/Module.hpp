#pragma once

#include <glm/vec2.hpp>

namespace eng {

class Engine;
class GameObject;
class Scene;

/// A service that takes part in the frame loop (physics, tweens, rendering, the
/// preference store...). The engine calls every module at each phase in the order
/// they were added; docs/frame-order.md lists the phases.
class Module {
public:
    virtual ~Module() = default;

    /// Called once when the module is added to an engine.
    virtual void attach(Engine&) {}
    /// A new scene is about to be activated: its objects exist, no hook has run yet.
    virtual void sceneLoading(Scene&) {}
    /// A scene is about to be torn down (its objects are still alive).
    virtual void sceneUnloading(Scene&) {}
    /// Right after the frame's input has been gathered (pointer dispatch to widgets).
    virtual void processInput() {}
    /// One fixed step of game time, after the fixed-step hooks of the components.
    virtual void fixedStep(float dt) { (void)dt; }
    /// After the every-frame hooks and the due delayed calls and sequences (tweens).
    virtual void update(float dt, float unscaledDt) {
        (void)dt;
        (void)unscaledDt;
    }
    /// After the after-frame hooks: draw the frame.
    virtual void render() {}
    /// After deferred destroys and scene switches (flush the preference store).
    virtual void endFrame() {}
    /// Whenever a frame is drawn, after the components' immediate-mode GUI hooks: draw
    /// on top of everything (engine/render/Gui.hpp).
    virtual void gui() {}
    /// Where a pointer would touch this object on screen (a widget's centre, a collider's
    /// projected centre), in pixels from the top-left; false when this module cannot say.
    /// Scripted taps use it to go through the real pointer path.
    virtual bool screenPointOf(GameObject& obj, glm::vec2& out) {
        (void)obj;
        (void)out;
        return false;
    }
};

} // namespace eng
