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

    static void reflect(eng::TypeBuilder<LevelData>& t);
};

} // namespace game
