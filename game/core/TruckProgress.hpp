#pragma once

#include <string>

namespace game {

/// What the player has reached in the truck theme, kept apart from the first theme's
/// progress: the highest truck level that may be started under "trucks_levels" (1 to 3;
/// a missing key reads 1) and the best stars of truck level n under "trucks_stars_" and n.
class TruckProgress {
public:
    TruckProgress() = delete;

    static constexpr const char* kLevelsKey = "trucks_levels";
    static constexpr const char* kStarsPrefix = "trucks_stars_";
    static constexpr int kLevels = 3;
    /// Truck level n keeps its best time and its ghost under level kRunLevelOffset + n
    /// ("best_101", "ghost_101.run"): the yard's run recorder adds it.
    static constexpr int kRunLevelOffset = 100;

    /// The stored progress; a value outside 1..3 (a damaged save) is logged, clamped and
    /// stored clamped, so every truck level the player had won stays open.
    static int Levels();
    static std::string StarsKey(int level);
    static int ReadStars(int level);
    /// A won truck level opens the next one and keeps its best stars; a level number
    /// outside 1..3 is logged and changes nothing.
    static void Won(int level, int stars);
};

} // namespace game
