#pragma once

#include "engine/runtime/Module.hpp"
#include "engine/services/PreferenceStore.hpp"

#include <string>

namespace eng {

/// Owns the engine's preference store: opens it when added, writes it at the end of any
/// frame in which something changed (a failed write is retried the next frame), and once
/// more when the engine shuts down. An explicit save during a frame waits for that frame's
/// write, so every key a frame changes lands in one durable write; store().flushNow()
/// writes at once (on suspend or exit).
class PreferenceModule : public Module {
public:
    explicit PreferenceModule(std::string path = PreferenceStore::defaultPath());
    ~PreferenceModule() override;

    PreferenceStore& store() { return store_; }

    void attach(Engine& engine) override;
    void endFrame() override;

private:
    std::string path_;
    PreferenceStore store_;
};

/// The preference store of the running engine; without an engine or a PreferenceModule,
/// a process-wide store in memory only (logged once).
PreferenceStore& prefs();

} // namespace eng
