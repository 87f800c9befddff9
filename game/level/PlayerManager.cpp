// The park check. The four rays are cast the moment the player asks (by engaging the park
// gear); the judgement follows a second later and also reads whether the car stands inside
// the spot's trigger and whether the route is complete. A side flag once found stays set
// until the next spot becomes current, so the player may square up one side at a time.
#include "game/level/PlayerManager.hpp"

#include "engine/io/Content.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/ui/UIHandler.hpp"

namespace game {

namespace {
constexpr const char* kParkingZoneLayer = "ParkingZone";

int layerIndexOf(eng::Engine& e, std::string_view name) {
    return e.hasContent() ? e.content().layerIndex(name) : -1;
}
} // namespace

void PlayerManager::reflect(eng::TypeBuilder<PlayerManager>& t) {
    t.field("layer_ignore", &PlayerManager::layer_ignore)
        .field("mt_raycastOrigin_Front", &PlayerManager::mt_raycastOrigin_Front)
        .field("mt_raycastOrigin_Back", &PlayerManager::mt_raycastOrigin_Back)
        .field("mt_raycastOrigin_Right", &PlayerManager::mt_raycastOrigin_Right)
        .field("mt_raycastOrigin_Left", &PlayerManager::mt_raycastOrigin_Left)
        .field("mb_frontPark", &PlayerManager::mb_frontPark)
        .field("mb_backPark", &PlayerManager::mb_backPark)
        .field("mb_leftPark", &PlayerManager::mb_leftPark)
        .field("mb_rightPark", &PlayerManager::mb_rightPark)
        .method<&PlayerManager::ParkCheck>("ParkCheck")
        .method<&PlayerManager::CheckLevelComplete>("CheckLevelComplete")
        .method<&PlayerManager::StopCar>("StopCar")
        .method<&PlayerManager::StartCar>("StartCar")
        .method<&PlayerManager::ResetParkingFlags>("ResetParkingFlags");
}

void PlayerManager::onEnable() {
    if (!staticscript) staticscript = this;
}

void PlayerManager::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void PlayerManager::start() {
    script_carController = gameObject().getComponent<eng::VehicleController>();
    script_coltrig = gameObject().getComponent<CollisionTriggerHandler>();
}

void PlayerManager::update() {
    // Development aid: P runs the park check.
    if (engine().input().getKeyDown(eng::Key::P)) ParkCheck();
}

void PlayerManager::ParkCheck() {
    eng::Engine& e = engine();
    std::uint32_t mask = 0;
    for (const std::string& name : layer_ignore) {
        const int layer = layerIndexOf(e, name);
        if (layer >= 0) mask |= 1u << layer;
        else eng::logWarning("Parking rays: unknown layer \"{}\"", name);
    }
    const int zoneLayer = layerIndexOf(e, kParkingZoneLayer);
    const eng::Transform& car = transform();

    struct Ray {
        const eng::Ref<eng::Transform>& origin;
        glm::vec3 direction;
        bool& flag;
        const char* tag;
        bool left;
    };
    const Ray rays[] = {
        {mt_raycastOrigin_Front, car.forward(), mb_frontPark, "FrontZone", false},
        {mt_raycastOrigin_Back, -car.forward(), mb_backPark, "BackZone", false},
        {mt_raycastOrigin_Left, -car.right(), mb_leftPark, "LeftZone", true},
        {mt_raycastOrigin_Right, car.right(), mb_rightPark, "RightZone", false},
    };
    for (const Ray& r : rays) {
        const eng::Transform* origin = r.origin.get();
        if (!origin) continue;
        eng::RaycastHit hit;
        if (!eng::Physics::raycast(origin->position(), r.direction, kRayLength, mask, hit)) continue;
        const eng::GameObject& hitObject = hit.collider->gameObject();
        const bool inZone = zoneLayer >= 0 && hitObject.layer() == zoneLayer;
        if (inZone && hitObject.compareTag(r.tag)) r.flag = true;
        else if (r.left && !inZone) eng::logInfo("Left RayCast Hit but not ParkZone: {}", hitObject.name());
    }
    startSequence(CheckLevelComplete(1.0f));
}

eng::Sequence PlayerManager::CheckLevelComplete(float _delay) {
    co_await eng::wait(_delay);
    judge();
}

void PlayerManager::judge() {
    auto warn = [](const std::string& text) {
        eng::logInfo("Park check: {}", text);
        if (UIHandler::staticscript) UIHandler::staticscript->ParkBetterMessageIn(text);
    };
    if (!mb_frontPark || !mb_backPark || !mb_leftPark || !mb_rightPark) {
        warn(kParkBetter);
        return;
    }
    const CollisionTriggerHandler* tracker = script_coltrig.get();
    if (!tracker || !tracker->ParkCheck()) {
        ResetParkingFlags();
        return;
    }
    if (PathIndicator::staticscript && !PathIndicator::staticscript->CheckIfAllPathSCrossed()) {
        warn(kPassIndicators);
        return;
    }
    GameManager* level = GameManager::staticscript.get();
    if (!level) {
        eng::logError("Parked, but there is no level lifecycle in this scene");
        return;
    }
    --level->mi_numberOfParkings;
    if (level->CheckIfParkingComplete()) level->LevelComplete();
}

void PlayerManager::StopCar() {
    if (auto* car = script_carController.get()) car->setControlEnabled(false);
}

void PlayerManager::StartCar() {
    if (auto* car = script_carController.get()) car->setControlEnabled(true);
}

void PlayerManager::ResetParkingFlags() {
    mb_frontPark = mb_backPark = mb_leftPark = mb_rightPark = false;
}

} // namespace game
