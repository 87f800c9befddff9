#include "engine/services/PreferenceModule.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/services/ServiceAccess.hpp"
#include "engine/support/Log.hpp"

namespace eng {

PreferenceModule::PreferenceModule(std::string path) : path_(std::move(path)) {}

PreferenceModule::~PreferenceModule() {
    // A store that was never opened has nowhere to go (the process-wide fallback).
    if (!store_.path().empty()) store_.flushNow();
}

void PreferenceModule::attach(Engine&) {
    // An explicit save inside a frame joins the frame's one write.
    store_.deferWrites(true);
    store_.open(path_);
}

void PreferenceModule::endFrame() { store_.flushNow(); }

PreferenceStore& prefs() {
    // The fallback module is never attached, so its store has no file.
    return moduleOrFallback<PreferenceModule>(
               "preference store: no PreferenceModule installed; using a store in memory only")
        .store();
}

} // namespace eng
