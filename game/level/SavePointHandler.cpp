/*
 * Publishes the scene's handler through a static reference; when several wake, the last one to do
 * so is kept.
 */
#include "game/level/SavePointHandler.hpp"

namespace game {

void SavePointHandler::reflect(eng::TypeBuilder<SavePointHandler>& t) {
    t.field("LastSavePointTransform", &SavePointHandler::LastSavePointTransform)
        .field("LastSavePointTransformTrailer", &SavePointHandler::LastSavePointTransformTrailer);
}

void SavePointHandler::awake() { _instance = this; }

} // namespace game
