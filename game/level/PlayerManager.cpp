// The park check. The four rays are cast the moment the player asks (by engaging the park
// gear); the judgement follows a second later and also reads whether the car stands inside
// the spot's trigger and whether the route is complete. A side flag once found stays set
// until the next spot becomes current, so the player may square up one side at a time.
#include "game/level/PlayerManager.hpp"

#include "engine/io/Content.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/ui/ParkingAid.hpp"
#include "game/ui/UIHandler.hpp"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {

namespace {
// A ray counts only when the object it hits is on this layer.
constexpr const char* kParkingZoneLayer = "ParkingZone";
/// The markers' tags, ray by ray: front, back, left, right.
constexpr const char* kZoneTags[] = {"FrontZone", "BackZone", "LeftZone", "RightZone"};

// Gives -1 while no content is loaded; the callers take a negative index as an unknown layer.
int layerIndexOf(eng::Engine& e, std::string_view name) { return e.hasContent() ? e.content().layerIndex(name) : -1; }
} // namespace

void PlayerManager::reflect(eng::TypeBuilder<PlayerManager>& t) {
    t.field("layer_ignore", &PlayerManager::layer_ignore)
        .field("mt_raycastOrigin_Front", &PlayerManager::mt_raycastOrigin_Front, eng::required)
        .field("mt_raycastOrigin_Back", &PlayerManager::mt_raycastOrigin_Back, eng::required)
        .field("mt_raycastOrigin_Right", &PlayerManager::mt_raycastOrigin_Right, eng::required)
        .field("mt_raycastOrigin_Left", &PlayerManager::mt_raycastOrigin_Left, eng::required)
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
    // The first enabled instance keeps the static slot, and onDisable frees it only for that
    // instance, so a second one can neither take it nor clear it.
    if (!staticscript) staticscript = this;
}

void PlayerManager::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void PlayerManager::start() {
    // Either component may be missing, so the users of these references test them. Until this has
    // run, StopCar and StartCar do nothing.
    script_carController = gameObject().getComponent<eng::VehicleController>();
    script_coltrig = gameObject().getComponent<CollisionTriggerHandler>();
}

void PlayerManager::update() {
    // Development aid: P runs the park check.
    if (engine().input().getKeyDown(eng::Key::P)) ParkCheck();
}

// Sets one bit for each layer name that resolves, so index 8 adds 0x100. Unknown names are left
// out. ParkCheck has them logged; ProbeParkingRays does not, which keeps repeated probing from
// filling the log.
std::uint32_t PlayerManager::rayMask(bool logUnknown) const {
    std::uint32_t mask = 0;
    for (const std::string& name : layer_ignore) {
        const int layer = layerIndexOf(engine(), name);
        if (layer >= 0) mask |= 1u << layer;
        else if (logUnknown) eng::logWarning("Parking rays: unknown layer \"{}\"", name);
    }
    return mask;
}

// The directions come from the car's axes and not from the origins, so only the position of an
// origin matters. The index order front, back, left, right is shared with kZoneTags, the flags in
// ParkCheck and the origins in ParkFailReason; a change to one must be made in all of them.
bool PlayerManager::castRay(int i, std::uint32_t mask, int zoneLayer, bool logOtherHits) const {
    struct Ray {
        const eng::Ref<eng::Transform>& origin;
        glm::vec3 direction;
    };
    const eng::Transform& car = transform();
    const Ray rays[] = {
        {mt_raycastOrigin_Front, car.forward()},
        {mt_raycastOrigin_Back, -car.forward()},
        {mt_raycastOrigin_Left, -car.right()},
        {mt_raycastOrigin_Right, car.right()},
    };
    const Ray& r = rays[i];
    const eng::Transform* origin = r.origin.get();
    if (!origin) return false;
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(origin->position(), r.direction, kRayLength, mask, hit)) return false;
    const eng::GameObject& hitObject = hit.collider->gameObject();
    // Layer and tag must both fit: a front ray that meets the BackZone marker, as with a car
    // turned round, is a miss. An unknown zone layer makes every hit a miss.
    const bool inZone = zoneLayer >= 0 && hitObject.layer() == zoneLayer;
    if (logOtherHits && i == 2 && !inZone) eng::logInfo("Left RayCast Hit but not ParkZone: {}", hitObject.name());
    return inZone && hitObject.compareTag(kZoneTags[i]);
}

void PlayerManager::ParkCheck() {
    const std::uint32_t mask = rayMask(true);
    const int zoneLayer = layerIndexOf(engine(), kParkingZoneLayer);
    bool* flags[] = {&mb_frontPark, &mb_backPark, &mb_leftPark, &mb_rightPark};
    for (int i = 0; i < 4; ++i)
        if (castRay(i, mask, zoneLayer, true)) *flags[i] = true;
    // The judgement reads the side flags as they are when the delay is over, not as they were at
    // this call.
    startSequence(CheckLevelComplete(1.0f));
}

ParkingRays PlayerManager::ProbeParkingRays() const {
    const std::uint32_t mask = rayMask(false);
    const int zoneLayer = layerIndexOf(engine(), kParkingZoneLayer);
    return {castRay(0, mask, zoneLayer, false), castRay(1, mask, zoneLayer, false), castRay(2, mask, zoneLayer, false),
            castRay(3, mask, zoneLayer, false)};
}

bool PlayerManager::InParkTrigger() const {
    // The lookup on the car lets this be asked before start has stored the reference.
    const CollisionTriggerHandler* tracker =
        script_coltrig ? script_coltrig.get() : gameObject().getComponent<CollisionTriggerHandler>();
    return tracker && tracker->ParkCheck();
}

namespace {
/// The spot's marker of `tag` (one of the four zone tags), searched below the spot.
const eng::GameObject* markerOf(const eng::Transform& t, std::string_view tag) {
    // Searches depth first, testing a child before its own descendants, and returns the first
    // match. The spot itself is not tested, and a missing marker gives nullptr.
    for (const eng::Transform* child : t.children()) {
        if (child->gameObject().compareTag(tag)) return &child->gameObject();
        if (const eng::GameObject* found = markerOf(*child, tag)) return found;
    }
    return nullptr;
}

// Front and left give "Front and left side over the line": the first side keeps its capital and
// later ones are lowered. With no side set the result is empty, which ParkFailReason takes as no
// finding.
std::string sidesOverTheLine(const bool over[4]) {
    static constexpr const char* kSides[] = {"Front", "Rear", "Left side", "Right side"};
    std::string sides;
    for (int i = 0; i < 4; ++i) {
        if (!over[i]) continue;
        std::string side = kSides[i];
        if (!sides.empty()) {
            // std::tolower is undefined for negative values other than EOF, hence the cast through
            // unsigned char.
            side[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(side[0])));
            sides += " and ";
        }
        sides += side;
    }
    return sides.empty() ? sides : sides + " over the line";
}
} // namespace

// The bay is parked facing its own forward (+Z). The car's heading against it tells a car
// turned round or askew; otherwise a side is over its line when its ray origin lies beyond
// that side's marker. Where the bay cannot tell, the sides whose rays missed are named.
std::string PlayerManager::ParkFailReason() const {
    const bool found[] = {mb_frontPark, mb_backPark, mb_leftPark, mb_rightPark};
    if (found[0] && found[1] && found[2] && found[3]) return {};
    if (!InParkTrigger()) return "Not in the bay";
    const GameManager* level = GameManager::staticscript.get();
    if (const eng::GameObject* spot = level ? level->CurrentSpot() : nullptr) {
        const eng::Transform& bay = spot->transform();
        glm::vec3 heading = transform().forward(), ahead = bay.forward();
        // Dropping the height compares the headings on the ground, so a slope does not make the
        // car look askew.
        heading.y = ahead.y = 0.0f;
        // A direction that points almost straight up has no heading left, and normalising it would
        // divide by nearly zero.
        if (glm::length(heading) > 1e-4f && glm::length(ahead) > 1e-4f) {
            // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
            const float cosine = std::clamp(glm::dot(glm::normalize(heading), glm::normalize(ahead)), -1.0f, 1.0f);
            const float degrees = glm::degrees(std::acos(cosine));
            // The wider limit is tested first: 170 degrees is the wrong way, 90 is not straight,
            // and 5 goes on to the lines. The angle has no sign, so left and right are treated
            // alike.
            if (degrees > 150.0f) return "Facing the wrong way";
            if (degrees > kStraightTolerance) return "Not straight";
        }
        const eng::Ref<eng::Transform>* origins[] = {&mt_raycastOrigin_Front, &mt_raycastOrigin_Back,
                                                     &mt_raycastOrigin_Left, &mt_raycastOrigin_Right};
        bool over[4] = {};
        for (int i = 0; i < 4; ++i) {
            const eng::GameObject* marker = markerOf(bay, kZoneTags[i]);
            const eng::Transform* origin = origins[i]->get();
            // A side without a marker or an origin cannot be judged and stays false.
            if (!marker || !origin) continue;
            // In the bay's own space +z is ahead and +x is right, so the comparisons hold however
            // the bay is turned in the world.
            const glm::vec3 o = bay.inverseTransformPoint(origin->position());
            const glm::vec3 m = bay.inverseTransformPoint(marker->transform().position());
            // A front origin at z = 2.6 is over a marker at 2.5, and a rear origin at -2.6 is over
            // one at -2.5.
            over[i] = i == 0 ? o.z > m.z : i == 1 ? o.z < m.z : i == 2 ? o.x < m.x : o.x > m.x;
        }
        if (std::string sides = sidesOverTheLine(over); !sides.empty()) return sides;
    }
    // At least one entry is true here, because four found sides returned at the top, so the text
    // is not empty.
    const bool missed[] = {!found[0], !found[1], !found[2], !found[3]};
    return sidesOverTheLine(missed);
}

eng::Sequence PlayerManager::CheckLevelComplete(float _delay) {
    co_await eng::wait(_delay);
    judge();
}

// With the parking aid on, a warning also says what is wrong, on a line of its own.
void PlayerManager::judge() {
    auto warn = [](const std::string& text, const std::string& reason) {
        // Without a reason, or with the aid off, shown equals text, and the log line then leaves
        // the reason out as well.
        const std::string shown = reason.empty() || !ParkingAid::IsOn() ? text : text + "\n" + reason;
        if (shown == text) eng::logInfo("Park check: {}", text);
        else eng::logInfo("Park check: {} ({})", text, reason);
        if (UIHandler::staticscript) UIHandler::staticscript->ParkBetterMessageIn(shown);
    };
    // The tests run in a fixed order, sides, trigger, route, level, and the first that fails ends
    // the judgement.
    if (!mb_frontPark || !mb_backPark || !mb_leftPark || !mb_rightPark) {
        warn(kParkBetter, ParkFailReason());
        return;
    }
    const CollisionTriggerHandler* tracker = script_coltrig.get();
    if (!tracker || !tracker->ParkCheck()) {
        // The four sides were found, but the car is not in the trigger or there is no tracker. The
        // flags are dropped without a message, so each side has to be found again.
        ResetParkingFlags();
        return;
    }
    // A scene without a route object has no gates to pass, so the test is skipped.
    if (PathIndicator::staticscript && !PathIndicator::staticscript->CheckIfAllPathSCrossed()) {
        warn(kPassIndicators, "Pass through all the gates first");
        return;
    }
    GameManager* level = GameManager::staticscript.get();
    if (!level) {
        eng::logError("Parked, but there is no level lifecycle in this scene");
        return;
    }
    // The count goes down before CheckIfParkingComplete is asked, so the parking just judged is
    // already taken off.
    --level->mi_numberOfParkings;
    if (level->CheckIfParkingComplete()) level->LevelComplete();
}

void PlayerManager::StopCar() {
    if (auto* car = script_carController.get()) car->setControlEnabled(false);
}

void PlayerManager::StartCar() {
    if (auto* car = script_carController.get()) car->setControlEnabled(true);
}

void PlayerManager::ResetParkingFlags() { mb_frontPark = mb_backPark = mb_leftPark = mb_rightPark = false; }

} // namespace game
