#pragma once

#include "engine/scene/Object.hpp"
#include "engine/scene/SceneHost.hpp"

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class GameObject;
class Transform;
class Collider;
class Engine;
class Sequence;
struct TypeInfo;

/// A pointer (finger or mouse) event delivered to widgets and tappable colliders.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f}; ///< screen pixels, origin top-left
};

/// The per-frame hooks the engine keeps a list of components for: every frame, every
/// physics step, after every frame, immediate-mode GUI. A component type's hook bits
/// (`hookBit`) say which of them it overrides; the engine only calls those.
enum class HookList { Update, FixedUpdate, LateUpdate, Gui, Count };
inline constexpr std::size_t kHookListCount = static_cast<std::size_t>(HookList::Count);
constexpr std::size_t hookIndex(HookList list) { return static_cast<std::size_t>(list); }
constexpr std::uint32_t hookBit(HookList list) { return 1u << static_cast<unsigned>(list); }

/// Base of every component: a piece of behaviour attached to a GameObject.
/// The engine calls the hooks below; a component overrides those it needs.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    /// The engine this component lives in.
    Engine& engine() const { return host().engine(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    const TypeInfo* type() const { return type_; }
    /// The registered type name, or "Component" for an unregistered type.
    const std::string& typeName() const;

    // ---- hooks --------------------------------------------------------------------
    virtual void awake() {}       ///< created (first activation)
    virtual void onEnable() {}    ///< enabled (object active and component enabled)
    virtual void start() {}       ///< before the first frame after awake
    virtual void update() {}      ///< every frame
    virtual void fixedUpdate() {} ///< every physics step
    virtual void lateUpdate() {}  ///< after every frame (cameras)
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerExit(Collider& other) { (void)other; }
    virtual void onPointerDown(const PointerEvent& e) { (void)e; }
    virtual void onPointerUp(const PointerEvent& e) { (void)e; }
    virtual void onPointerExit(const PointerEvent& e) { (void)e; }
    virtual void onPointerClick(const PointerEvent& e) { (void)e; }
    virtual void onTap() {} ///< a tap on a collider of this object
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onGui() {} ///< immediate-mode GUI, once per rendered frame

    // ---- time-based helpers (delayed calls by name or member pointer) ----------------
    /// Calls the registered method `method` of this component after `delay` seconds of
    /// game time; repeats every `repeat` seconds when repeat > 0. Fires while the object
    /// is inactive, never after this component is destroyed.
    void invoke(const std::string& method, float delay, float repeat = 0.0f);
    template <class T> void invoke(void (T::*fn)(), float delay, float repeat = 0.0f);
    void cancelInvoke();
    void cancelInvoke(const std::string& method);
    bool isInvoking() const;
    bool isInvoking(const std::string& method) const;

    /// Starts a timed sequence owned by this component's object: it runs at once up to
    /// its first wait and ends when the object is deactivated or destroyed.
    void startSequence(Sequence seq);
    void stopAllSequences();

    /// Calls the registered method `method` on every component of this object that has it.
    void sendMessage(const std::string& method);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class TypeRegistry;

    SceneHost& host() const { return host_ ? *host_ : currentHost(); }
    static SceneHost& currentHost(); ///< for a component not (yet) on an object of a scene
    GameObject* gameObject_ = nullptr;
    SceneHost* host_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const std::string* typeName_ = nullptr; ///< type_'s registered name
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false; ///< onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    /// Where this component sits in each of the engine's hook lists; -1 when not in it.
    std::array<int, kHookListCount> hookSlot_ = [] {
        std::array<int, kHookListCount> none{};
        none.fill(-1);
        return none;
    }();
    int& hookSlot(HookList list) { return hookSlot_[hookIndex(list)]; }
    int hookSlot(HookList list) const { return hookSlot_[hookIndex(list)]; }
    void invokeThunk(void (*thunk)(Component&, const void*), const void* fn, std::size_t fnSize, float delay,
                     float repeat);
};

/// The hook bits of type T, worked out at compile time from its overrides.
template <class T> constexpr std::uint32_t hookBitsOf() {
    std::uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) bits |= hookBit(HookList::Update);
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        bits |= hookBit(HookList::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        bits |= hookBit(HookList::LateUpdate);
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) bits |= hookBit(HookList::Gui);
    return bits;
}

template <class T> void Component::invoke(void (T::*fn)(), float delay, float repeat) {
    static_assert(std::is_base_of_v<Component, T>);
    using Fn = void (T::*)();
    invokeThunk([](Component& c, const void* p) { (static_cast<T&>(c).**static_cast<const Fn*>(p))(); }, &fn,
                sizeof(fn), delay, repeat);
}

} // namespace eng
