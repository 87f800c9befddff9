#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

class Component;
class Engine;
class GameObject;
class Sequence;
struct TypeInfo;

/// What objects and components need from the world that runs them: the hook lists, the
/// start queue, delayed calls, timed sequences and the type table. The engine implements
/// it; the scene layer only sees this interface, so it stays below the runtime.
class SceneHost {
public:
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    /// The engine behind this host (components hand it to game code).
    Engine& engine() const { return *engine_; }
    /// The host of the running game (the most recently constructed live one), or nullptr.
    static SceneHost* currentOrNull() { return current_; }

    // ---- hooks and start ---------------------------------------------------------------
    /// An enabled component joins the per-frame hook lists its type overrides.
    virtual void registerHooks(Component& c) = 0;
    virtual void unregisterHooks(Component& c) = 0;
    /// The component's before-first-frame hook runs before the next frame's updates.
    virtual void scheduleStart(Component& c) = 0;

    // ---- delayed calls and sequences ---------------------------------------------------
    using Thunk = void (*)(Component&, const void*);
    /// Calls `method` (or the member pointer behind `thunk`) after `delay` seconds of game
    /// time, every `repeat` seconds when repeat > 0.
    virtual void invokeLater(Component& c, const std::string& method, float delay, float repeat) = 0;
    virtual void invokeLater(Component& c, Thunk thunk, const void* fn, std::size_t fnSize, float delay,
                             float repeat) = 0;
    /// An empty method stands for all of the component's calls.
    virtual void cancelInvoke(const Component& c, const std::string& method) = 0;
    virtual bool isInvoking(const Component& c, const std::string& method) const = 0;
    virtual void startSequence(Component& owner, Sequence seq) = 0;
    virtual void stopSequences(const Component& owner) = 0;
    /// The object is deactivated or destroyed: every sequence it owns ends.
    virtual void stopSequences(const GameObject& owner) = 0;

    // ---- types -------------------------------------------------------------------------
    /// The registered type of a component class, or nullptr.
    virtual const TypeInfo* typeOf(std::type_index type) const = 0;
    virtual const std::string& typeName(const TypeInfo& type) const = 0;
    /// Calls a registered method by name; false when the component's type lacks it.
    virtual bool callMethod(Component& c, std::string_view method) = 0;

protected:
    explicit SceneHost(Engine& self) : engine_(&self), previous_(current_) { current_ = this; }
    ~SceneHost() {
        if (current_ == this) current_ = previous_;
    }

private:
    Engine* engine_;
    SceneHost* previous_;
    static inline SceneHost* current_ = nullptr;
};

} // namespace eng
