#include "engine/scene/Component.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/Log.hpp"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

Engine& Component::currentEngine() { return Engine::current(); }

const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return type_ ? type_->name : unnamed;
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    Engine& e = engine();
    if (on && !enabledCalled_) {
        enabledCalled_ = true;
        e.registerHooks(*this);
        onEnable();
        if (!started_) e.scheduleStart(*this);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        e.unregisterHooks(*this);
        onDisable();
    }
}

void Component::invoke(const std::string& method, float delay, float repeat) {
    Engine& e = engine();
    e.scheduler().add(*this, method, e.time().time + delay, repeat);
}

void Component::invokeThunk(void (*thunk)(Component&, const void*), const void* fn, std::size_t fnSize, float delay,
                            float repeat) {
    Engine& e = engine();
    e.scheduler().add(*this, thunk, fn, fnSize, e.time().time + delay, repeat);
}

void Component::cancelInvoke() { engine().scheduler().cancel(*this, {}); }
void Component::cancelInvoke(const std::string& method) { engine().scheduler().cancel(*this, method); }
bool Component::isInvoking() const { return engine().scheduler().pending(*this, {}); }
bool Component::isInvoking(const std::string& method) const { return engine().scheduler().pending(*this, method); }

void Component::startSequence(Sequence seq) {
    Engine& e = engine();
    if (!gameObject_->activeInHierarchy()) {
        logWarning("{} on {}: a sequence cannot start while the object is inactive", typeName(), gameObject_->name());
        return;
    }
    e.sequences().start(*this, std::move(seq), e.time().time, e.time().frameCount);
}

void Component::stopAllSequences() { engine().sequences().stopAllOf(*this); }

void Component::sendMessage(const std::string& method) { gameObject_->sendMessage(method); }

} // namespace eng
