#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Scene;

/// A scene object: name, tag, layer, active flag, a Transform and components.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer); ///< 0..31; out of range is logged and ignored

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs created (first time) and enabled on this object and its active children when
    /// it becomes active in the hierarchy, disabled when it stops being.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    /// "Root/Child/This"
    std::string path() const;

    // ---- components -----------------------------------------------------------------
    template <class T, class... A> T& addComponent(A&&... args);
    /// Adds an already constructed component (used by the type registry).
    Component& addComponent(std::unique_ptr<Component> c);
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;                               ///< self first, then up
    template <class T> T* getComponentInChildren(bool includeInactive = false) const; ///< self first
    template <class T> std::vector<T*> getComponents() const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the registered method on every component that has it (optionally with an argument).
    void sendMessage(const std::string& method);

    bool destroyed() const { return destroyRequested_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;

    void detachRoot();
    void attachRoot();
    std::size_t rootIndex() const;
    void hierarchyChanged();
    void refreshActive(bool parentActive);
    void onComponentAdded(Component& c);
    /// Looks up the component's registered type through the host.
    static void setType(Component& c, const SceneHost& host);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; ///< false until the object is activated in a live scene
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates --------------------------------------------------------------------------

template <class T, class... A> T& GameObject::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    c->hooks_ = hookBitsOf<T>();
    addComponent(std::move(c));
    return ref;
}

template <class T> T* GameObject::getComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return const_cast<Transform*>(&transform_);
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().template getComponent<T>()) return c;
    return nullptr;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = getComponent<T>()) return c;
    for (Transform* ch : transform_.children())
        if (auto* c = ch->gameObject().template getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* c : getComponents<T>()) out.push_back(c);
    for (Transform* ch : transform_.children())
        for (auto* c : ch->gameObject().template getComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
}

} // namespace eng
