/*
 * Logs each collider that enters and, for the player's, turns the object's name into a number from
 * 1 to 3. The number is static and shared by all such save points, while the position is kept per
 * object.
 */
#include "game/level/SavePoint_GTA.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/support/Log.hpp"

namespace game {

void SavePoint_GTA::reflect(eng::TypeBuilder<SavePoint_GTA>& t) {
    t.field("savePointPos", &SavePoint_GTA::savePointPos);
}

void SavePoint_GTA::awake() { mee = this; }

void SavePoint_GTA::onTriggerEnter(eng::Collider& other) {
    const std::string& name = gameObject().name();
    eng::logInfo("save point entered: {}", name);
    if (!other.gameObject().compareTag("Player")) return;
    int number = 0;
    if (name == "SavePoint") number = 1;
    else if (name == "SavePoint1") number = 2;
    else if (name == "SavePoint2") number = 3;
    // An unlisted name leaves the last recorded number and position as they were.
    if (number == 0) return;
    savePointNum = number;
    eng::logInfo("savepoint:{}", savePointNum);
    savePointPos = transform().position();
    eng::logInfo("savepoint Position::({}, {}, {})", savePointPos.x, savePointPos.y, savePointPos.z);
}

} // namespace game
