#include "game/level/LevelData.hpp"

namespace game {

void LevelData::reflect(eng::TypeBuilder<LevelData>& t) {
    t.field("enum_missionType", &LevelData::enum_missionType)
        .field("mt_startPosition", &LevelData::mt_startPosition)
        .field("mf_timer", &LevelData::mf_timer)
        .field("mi_numberOfParkings", &LevelData::mi_numberOfParkings)
        .field("mg_parkingPathArray", &LevelData::mg_parkingPathArray);
}

} // namespace game
