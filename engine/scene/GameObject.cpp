/*
 * Keeps an object's components in step with whether the object is active in its scene.
 * setActive(), hierarchyChanged() and addComponent() lead to refreshActive() or
 * onComponentAdded(), which run the hooks in the order awake, onEnable, then a scheduled start.
 * The flags awoken_, enabledCalled_ and started_ on each component stop a hook from being
 * repeated, even when one hook changes the object again. Outside a live scene only the settings
 * are stored and no hooks run.
 */
#include "engine/scene/GameObject.hpp"

#include "engine/scene/Scene.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    transform_.gameObject_ = this;
    if (SceneHost* host = SceneHost::currentOrNull()) setType(transform_, *host);
}

// typeid on the reference gives the most derived type; an unregistered one leaves typeName_ unset,
// and typeName() then answers "Component".
void GameObject::setType(Component& c, const SceneHost& host) {
    if (const TypeInfo* t = host.typeOf(typeid(c))) {
        c.type_ = t;
        c.typeName_ = &host.typeName(*t);
    }
}

GameObject::~GameObject() {
    // Children are owned by the scene and freed by it; only unlink here.
    components_.clear();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logError("{}: layer {} is out of range 0..31; kept {}", name_, layer, layer_);
        return;
    }
    layer_ = layer;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::detachRoot() {
    if (!scene_) return;
    auto& r = scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void GameObject::attachRoot() {
    if (scene_) scene_->roots_.push_back(this);
}

std::size_t GameObject::rootIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    // Equals the number of roots when this object is not among them.
    return static_cast<std::size_t>(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::hierarchyChanged() {
    if (!scene_ || !scene_->live()) return;
    Transform* p = transform_.parent();
    // A root has no parent to switch it off, so it counts as having an active one.
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!scene_ || !scene_->live() || destroyRequested_) return;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Unchanged means the subtree is unaffected too: switching off the parent of an already
    // inactive child stops at that child.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    SceneHost& e = scene_->host();
    if (now) {
        // Indexed, with the size read anew each pass, because awake() or onEnable() may add
        // components or deactivate the object.
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component& c = *components_[i];
            if (!c.awoken_) {
                c.awoken_ = true;
                c.awake();
            }
            if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy_) {
                c.enabledCalled_ = true;
                e.registerHooks(c);
                c.onEnable();
                if (!c.started_) e.scheduleStart(c);
            }
        }
    } else {
        e.stopSequences(*this);
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                e.unregisterHooks(c);
                c.onDisable();
            }
        }
    }
    // Children follow with the state we settled on (a hook may have changed it).
    std::vector<Transform*> kids = transform_.children();
    // Iterates over a copy, since hooks of a child may reparent objects while the loop runs.
    for (Transform* ch : kids) ch->gameObject().refreshActive(activeInHierarchy_);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    c->host_ = scene_ ? &scene_->host() : SceneHost::currentOrNull();
    if (!c->type_ && c->host_) setType(*c, *c->host_);
    components_.push_back(std::move(c));
    Component& ref = *components_.back();
    onComponentAdded(ref);
    return ref;
}

void GameObject::onComponentAdded(Component& c) {
    // On an inactive object awake() is left to refreshActive(), which runs it on first activation.
    if (!activeInHierarchy_ || !scene_ || !scene_->live()) return;
    SceneHost& e = scene_->host();
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && activeInHierarchy_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        e.registerHooks(c);
        c.onEnable();
        e.scheduleStart(c);
    }
}

Component* GameObject::getComponent(std::string_view typeName) const {
    // The Transform is a member and not in components_, so the search below would miss it.
    if (typeName == "Transform") return const_cast<Transform*>(&transform_);
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::sendMessage(const std::string& method) {
    // Weak references, because a called method may destroy a component that is still to come.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.get()) c->host().callMethod(*c, method);
}

} // namespace eng
