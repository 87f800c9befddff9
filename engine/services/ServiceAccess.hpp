#pragma once

#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

namespace eng {

/// The module M of the running engine; without an engine or without that module, one
/// process-wide default-constructed M that never joins a frame loop (`missing` is logged
/// the first time).
template <class M> M& moduleOrFallback(const char* missing) {
    if (Engine* e = Engine::currentOrNull())
        if (auto* m = e->module<M>()) return *m;
    static M fallback;
    static bool warned = false;
    if (!warned) {
        warned = true;
        logWarning("{}", missing);
    }
    return fallback;
}

} // namespace eng
