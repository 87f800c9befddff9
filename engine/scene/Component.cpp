/*
 * Handles the switching on and off of a single component and forwards its delayed calls, sequences
 * and messages to the host or the owning object. setEnabled() pairs onEnable() with onDisable()
 * through enabledCalled_, the flag GameObject also sets when the object's own activity changes.
 * Hooks are registered before onEnable() and unregistered before onDisable().
 */
#include "engine/scene/Component.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/Log.hpp"
#include "engine/support/Sequence.hpp"

#include <cassert>

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

SceneHost& Component::currentHost() {
    SceneHost* current = SceneHost::currentOrNull();
    assert(current && "no engine");
    return *current;
}

const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return typeName_ ? *typeName_ : unnamed;
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before awake, or while the object is inactive, only the flag is stored;
    // GameObject::refreshActive() acts on it when the object becomes active.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    SceneHost& e = host();
    if (on && !enabledCalled_) {
        // Set before the hook runs, so a setEnabled(false) made inside onEnable() is matched by an
        // onDisable().
        enabledCalled_ = true;
        e.registerHooks(*this);
        onEnable();
        // Enabling again after started_ is set schedules no second start().
        if (!started_) e.scheduleStart(*this);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        e.unregisterHooks(*this);
        onDisable();
    }
}

void Component::invoke(const std::string& method, float delay, float repeat) {
    host().invokeLater(*this, method, delay, repeat);
}

void Component::invokeThunk(void (*thunk)(Component&, const void*), const void* fn, std::size_t fnSize, float delay,
                            float repeat) {
    host().invokeLater(*this, thunk, fn, fnSize, delay, repeat);
}

void Component::cancelInvoke() { host().cancelInvoke(*this, {}); }
void Component::cancelInvoke(const std::string& method) { host().cancelInvoke(*this, method); }
bool Component::isInvoking() const { return host().isInvoking(*this, {}); }
bool Component::isInvoking(const std::string& method) const { return host().isInvoking(*this, method); }

void Component::startSequence(Sequence seq) {
    SceneHost& e = host();
    if (!gameObject_->activeInHierarchy()) {
        logWarning("{} on {}: a sequence cannot start while the object is inactive", typeName(), gameObject_->name());
        return;
    }
    e.startSequence(*this, std::move(seq));
}

void Component::stopAllSequences() { host().stopSequences(*this); }

void Component::sendMessage(const std::string& method) { gameObject_->sendMessage(method); }

} // namespace eng
