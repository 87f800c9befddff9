#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "game/core/StaticVariables.hpp"

#include <vector>

namespace game {

/// What one level is: its mission type, where the car starts, and the parking spots to
/// complete in order with each spot's countdown. Every value is set in the scene.
class LevelData : public eng::Component {
public:
    e_MissionType enum_missionType = e_MissionType::None;
    eng::Ref<eng::Transform> mt_startPosition;
    std::vector<float> mf_timer; ///< seconds per spot (timed levels)
    std::int32_t mi_numberOfParkings = 0;
    std::vector<eng::Ref<eng::GameObject>> mg_parkingPathArray;

    /// What a level needs to be played at all: a start point clear of walls, at least one
    /// spot and no more asked for than listed, a countdown above zero for each spot of a
    /// timed level, and in each spot its four markers on "ParkingZone" and its "ParkTrigger"
    /// volume; the first spot starts active. The level manager refuses a level that fails it.
    void CheckPlayable(eng::CheckReport& report) const;
    /// Everything `--check-content` asks of a level: CheckPlayable, a mission type, a route
    /// in every spot, and every spot after the first inactive until its turn.
    void CheckLevel(eng::CheckReport& report) const;

    static void reflect(eng::TypeBuilder<LevelData>& t);
};

} // namespace game
