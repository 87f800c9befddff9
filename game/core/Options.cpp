/*
 * Serves the player's settings from the preference store, checked against one table of defaults
 * and ranges. read() looks first for an unsaved preview, then in the store; write() clamps, drops
 * the preview and stores. Both preview() and write() raise a revision counter when they change
 * something, so code that applies settings can poll it. Bad stored values fall back to defaults
 * and are logged through a locked set of keys.
 */
#include "game/core/Options.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace game::options {
namespace {

// Keys whose bad value has been logged this run.
std::mutex complaintsLock;
std::set<std::string, std::less<>> complaints;

bool firstComplaint(std::string_view key) {
    std::lock_guard lock(complaintsLock);
    return complaints.emplace(key).second;
}

constexpr std::array kSettings{
    Setting{kMusicVolume, 100, 0, 100},  Setting{kEffectsVolume, 100, 0, 100},
    Setting{kSteering, 1, 0, 1},         Setting{kSensitivity, 100, 25, 200},
    Setting{kControlSize, 100, 50, 150}, Setting{kControlOpacity, 100, 20, 100},
    Setting{kLeftHanded, 0, 0, 1},       Setting{kCameraView, 0, 0, 1},
    Setting{kParkingAid, 1, 0, 1},       Setting{kColourBlind, 0, 0, 1},
    Setting{kQuality, 0, 0, 3},          Setting{kFrameCap, 60, 0, 60},
    Setting{kFullscreen, 0, 0, 1},       Setting{kGhost, 1, 0, 1},
};

std::atomic<std::uint64_t> revision_{0};

// Values shown but not yet stored, by key (main thread only, like the store).
std::map<std::string, int, std::less<>>& previews() {
    static std::map<std::string, int, std::less<>> p;
    return p;
}

int clampTo(const Setting& s, int value) {
    // Clamping comes first, so a cap of 144 becomes 60 and -5 becomes 0, which means uncapped.
    // After that 14 gives 0, 20 gives 30 and 45 gives 60.
    const int v = std::clamp(value, s.lo, s.hi);
    // The frame cap is one of three choices: the nearest of them.
    if (s.key == kFrameCap) return v < 15 ? 0 : (v < 45 ? 30 : 60);
    return v;
}

} // namespace

int readInt(std::string_view key, int def, int lo, int hi) {
    const auto& store = eng::prefs();
    const auto* v = store.find(key);
    if (v == nullptr) return def;
    // get_if yields null when the store holds another type; that case ends in the default just
    // like a number out of range.
    const auto* i = std::get_if<std::int32_t>(v);
    if (i != nullptr && *i >= lo && *i <= hi) return *i;
    if (firstComplaint(key)) {
        if (i != nullptr) eng::logWarning("setting {}: stored {} is outside {}..{}; using {}", key, *i, lo, hi, def);
        else eng::logWarning("setting {}: stored value is not a number; using {}", key, def);
    }
    return def;
}

bool readSwitch(std::string_view key, bool def) { return readInt(key, def ? 1 : 0, 0, 1) != 0; }

void writeInt(std::string_view key, int value) { eng::prefs().setInt(key, value); }

Quality quality() { return static_cast<Quality>(readInt(kQuality, 0, 0, 3)); }

int frameCap() {
    // The wide range lets a number such as 144 pass readInt and reach the choice check below,
    // which logs it under a key of its own.
    const int cap = readInt(kFrameCap, 60, 0, 1000);
    if (cap == 0 || cap == 30 || cap == 60) return cap;
    if (firstComplaint("opt_frameCap#choice"))
        eng::logWarning("setting {}: {} is not 30, 60 or 0; using 60", kFrameCap, cap);
    return 60;
}

std::span<const Setting> all() { return kSettings; }

const Setting* find(std::string_view key) {
    for (const Setting& s : kSettings)
        if (s.key == key) return &s;
    return nullptr;
}

int read(std::string_view key) {
    // A preview wins over the store and needs no range check, because preview() has clamped it.
    if (auto it = previews().find(key); it != previews().end()) return it->second;
    if (key == kFrameCap) return frameCap();
    const Setting* s = find(key);
    if (!s) {
        if (firstComplaint(key)) eng::logWarning("setting {}: no such setting", key);
        return 0;
    }
    return readInt(s->key, s->def, s->lo, s->hi);
}

bool on(std::string_view key) { return read(key) != 0; }

int write(std::string_view key, int value) {
    const Setting* s = find(key);
    if (!s) {
        eng::logWarning("setting {}: no such setting; nothing stored", key);
        return 0;
    }
    const int v = clampTo(*s, value);
    // Dropping the preview can change what read() returns even if the store already holds v, so it
    // counts as a change by itself.
    if (auto it = previews().find(key); it != previews().end()) {
        previews().erase(it);
        revision_.fetch_add(1);
    }
    const auto& store = eng::prefs();
    const auto* old = store.find(key);
    const auto* oldInt = old ? std::get_if<std::int32_t>(old) : nullptr;
    // A missing or wrongly typed value counts as different, which is how a bad entry gets
    // replaced.
    if (!oldInt || *oldInt != v) {
        eng::prefs().setInt(key, v);
        revision_.fetch_add(1);
    }
    return v;
}

void preview(std::string_view key, int value) {
    const Setting* s = find(key);
    if (!s) return;
    const int v = clampTo(*s, value);
    // A new entry raises the revision even when it equals the stored value; repeating the same
    // preview does not.
    auto [it, added] = previews().try_emplace(std::string(key), v);
    if (!added && it->second == v) return;
    it->second = v;
    revision_.fetch_add(1);
}

void forgetLoggedValues() {
    std::lock_guard lock(complaintsLock);
    complaints.clear();
}

std::uint64_t revision() { return revision_.load(); }

} // namespace game::options
