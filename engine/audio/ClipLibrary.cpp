/*
 * Keeps a map from names to shared, read-only clips. The standard ones are made inside a static
 * initializer, so the first call to global pays for the whole synthesis and later calls just
 * return the reference.
 */
#include "engine/audio/ClipLibrary.hpp"

#include "engine/audio/ClipSynth.hpp"
#include "engine/support/Log.hpp"

#include <chrono>

namespace eng {

ClipLibrary& ClipLibrary::global() {
    static ClipLibrary library = [] {
        ClipLibrary lib;
        auto t0 = std::chrono::steady_clock::now();
        for (auto& clip : ClipSynth::standardClips()) lib.add(std::move(clip));
        auto t1 = std::chrono::steady_clock::now();
        lib.synthesisMs_ = std::chrono::duration<double, std::milli>(t1 - t0).count();
        logInfo("audio: {} clips synthesized in {:.1f} ms", lib.clips_.size(), lib.synthesisMs_);
        return lib;
    }();
    return library;
}

std::shared_ptr<const AudioClip> ClipLibrary::find(std::string_view name) const {
    // The map's transparent comparison accepts a string_view without building a string.
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void ClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    std::string name = clip->name;
    // A replaced clip lives on for as long as someone still holds a reference to it.
    clips_[std::move(name)] = std::move(clip);
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (auto& [n, c] : clips_) out.push_back(n);
    return out;
}

} // namespace eng
