#include "game/core/Options.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"

#include <mutex>
#include <set>

namespace game::options {
namespace {

// Keys whose bad value has been logged this run.
bool firstComplaint(std::string_view key) {
    static std::mutex m;
    static std::set<std::string, std::less<>> seen;
    std::lock_guard lock(m);
    return seen.emplace(key).second;
}

} // namespace

int readInt(std::string_view key, int def, int lo, int hi) {
    const auto& store = eng::prefs();
    const auto* v = store.find(key);
    if (v == nullptr) return def;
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
    const int cap = readInt(kFrameCap, 60, 0, 1000);
    if (cap == 0 || cap == 30 || cap == 60) return cap;
    if (firstComplaint("opt_frameCap#choice"))
        eng::logWarning("setting {}: {} is not 30, 60 or 0; using 60", kFrameCap, cap);
    return 60;
}

} // namespace game::options
