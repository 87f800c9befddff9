/*
 * Keeps the truck theme's own level progress and stars in the preference store. Won() records a
 * result through Levels() and ReadStars(), so a replay never lowers either.
 */
#include "game/core/TruckProgress.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>

namespace game {

int TruckProgress::Levels() {
    auto& p = eng::prefs();
    if (!p.hasKey(kLevelsKey)) return 1;
    const int stored = p.getInt(kLevelsKey);
    const int levels = std::clamp(stored, 1, kLevels);
    if (levels != stored) {
        eng::logWarning("Stored truck progress {} is outside 1..{}; using {}", stored, kLevels, levels);
        // The corrected number is stored, so the next call finds it in range and does not warn
        // again.
        p.setInt(kLevelsKey, levels);
    }
    return levels;
}

std::string TruckProgress::StarsKey(int level) { return kStarsPrefix + std::to_string(level); }

int TruckProgress::ReadStars(int level) { return std::clamp(eng::prefs().getInt(StarsKey(level)), 0, 3); }

void TruckProgress::Won(int level, int stars) {
    if (level < 1 || level > kLevels) {
        eng::logError("Truck level {} won, but the truck theme has levels 1..{}; nothing stored", level, kLevels);
        return;
    }
    auto& p = eng::prefs();
    // Winning the last level would unlock one past the end; min keeps it at kLevels.
    const int next = std::min(level + 1, kLevels);
    if (Levels() < next) p.setInt(kLevelsKey, next);
    if (stars > ReadStars(level)) p.setInt(StarsKey(level), std::clamp(stars, 1, 3));
}

} // namespace game
