// Backing a trailer: the trailer's axle follows the bay's centre line back toward the dock by
// pure pursuit (a point Ld further along the line), which gives the trailer heading wanted;
// the hitch angle phi (truck heading minus trailer heading) that turns the trailer toward
// it is phi_d = -g * heading error (reversing, a trailer turns away from the side the truck
// is bent to); and the truck steers so that phi follows phi_d:
//   tan(delta) = (L1 / Lt) * sin(phi) + K * (phi - phi_d)
// with L1 the truck's wheelbase and Lt the kingpin-to-axle length, the first term holding
// phi where it is and the second pulling it toward phi_d. Bent too far, it pulls forward to
// straighten the rig and tries again.
#include "app/AutopilotTrailer.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/vehicle/GearTogglesUI.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kReverseSpeed = 1.4f; // m/s backing
constexpr float kPullSpeed = 3.0f;    // m/s pulling forward
constexpr float kLookAhead = 7.0f;    // m along the bay's line the trailer's axle aims at
constexpr float kTrailerGain = 1.6f;  // hitch angle per radian of trailer heading error
constexpr float kHitchGain = 1.8f;    // steering per radian of hitch angle error
constexpr float kMaxHitch = 0.6f;     // rad: the hitch angle asked for at the most
constexpr float kJackknife = 0.95f;   // rad: bent this far, straighten first
constexpr float kTurnRoom = 14.0f;    // m the trailer's axle is pulled clear of the bay's line
constexpr float kWallReach = 18.0f;   // m behind the bay's centre a wall makes it a dock
constexpr double kParkWait = 2.5;     // s for the park check to answer

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
glm::vec2 unit(glm::vec2 v) {
    const float l = glm::length(v);
    return l > 1e-4f ? v / l : glm::vec2(0, 1);
}
float headingOf(glm::vec2 dir) { return std::atan2(dir.x, dir.y); }
float wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

eng::GameObject* childTagged(eng::GameObject& root, const char* tag) {
    for (eng::Transform* ch : root.transform().children())
        if (ch->gameObject().compareTag(tag)) return &ch->gameObject();
    return nullptr;
}

/// The hitched trailer's body, if the level gave the car one and it is in play.
const eng::Rigidbody* trailerOf(const eng::VehicleController& car) {
    const game::GameManager* gm = game::GameManager::staticscript.get();
    if (!gm || gm->currentCar.get() != &car) return nullptr;
    const eng::Rigidbody* body = gm->currentTrailerRigidBody.get();
    return body && body->gameObject().activeInHierarchy() ? body : nullptr;
}

/// The mean of the wheels' positions on the ground plane, or `fallback` without wheels.
glm::vec2 axleOf(const eng::GameObject& g, glm::vec2 fallback) {
    glm::vec2 sum{0.0f};
    int n = 0;
    for (const eng::WheelCollider* w : g.getComponentsInChildren<eng::WheelCollider>()) {
        sum += flat(w->transform().position());
        ++n;
    }
    return n ? sum / static_cast<float>(n) : fallback;
}

float wheelbaseOf(const eng::VehicleController& car) {
    float front = -1e9f, back = 1e9f;
    for (const eng::WheelCollider* w : car.gameObject().getComponentsInChildren<eng::WheelCollider>()) {
        front = std::max(front, w->transform().localPosition().z);
        back = std::min(back, w->transform().localPosition().z);
    }
    return front > back + 0.5f ? front - back : 3.0f;
}

} // namespace

float AutopilotTrailer::reachBehind(const eng::VehicleController& car) {
    const eng::Rigidbody* body = trailerOf(car);
    if (!body) return 0.0f;
    // The ends of the trailer's boxes, measured back along the car.
    const eng::Transform& ct = car.transform();
    float reach = 0.0f;
    for (const eng::BoxCollider* box : body->gameObject().getComponentsInChildren<eng::BoxCollider>()) {
        if (box->isTrigger()) continue;
        const eng::Transform& bt = box->transform();
        for (float end : {-0.5f, 0.5f}) {
            const glm::vec3 local = box->center() + glm::vec3(0.0f, 0.0f, end * box->size().z);
            const glm::vec3 world = bt.position() + bt.rotation() * (local * bt.lossyScale());
            reach = std::max(reach, glm::dot(ct.position() - world, ct.forward()));
        }
    }
    return reach;
}

bool AutopilotTrailer::drive(eng::VehicleController& car, eng::GameObject& spot, double now, const Controls& controls) {
    if (spot.id() != spot_) {
        spot_ = spot.id();
        stage_ = Stage::Look;
        tries_ = 0;
    }
    const eng::Rigidbody* trailer = trailerOf(car);
    eng::GameObject* trigger = childTagged(spot, "ParkTrigger");
    eng::GameObject* front = childTagged(spot, "FrontZone");
    eng::GameObject* back = childTagged(spot, "BackZone");
    if (!trailer || !trigger || !front || !back) return false;
    const glm::vec2 bay = flat(trigger->transform().position());
    const glm::vec2 n = unit(flat(front->transform().position()) - flat(back->transform().position()));

    if (stage_ == Stage::Look) {
        // A wall across the bay's line behind it: the trailer has to be backed in.
        eng::RaycastHit hit;
        const glm::vec3 from = trigger->transform().position() + glm::vec3(0, 0.6f, 0);
        const std::uint32_t mask = ~((1u << 8) | (1u << 9)); // not the rig itself, not the markers
        const bool walled = eng::Physics::raycast(from, glm::vec3(-n.x, 0.0f, -n.y), kWallReach, mask, hit) &&
                            hit.collider && !hit.collider->isTrigger();
        stage_ = walled ? Stage::PullForward : Stage::NotNeeded;
        if (walled) eng::logInfo("Autopilot: the trailer goes into {} backwards", spot.name());
    }
    if (stage_ == Stage::NotNeeded || stage_ == Stage::GaveUp) return false;
    if (auto* route = spot.getComponentInChildren<game::PathIndicator>(); route && !route->CheckIfAllPathSCrossed())
        return false; // the gates first, the autopilot's own way

    const eng::Transform& ct = car.transform();
    const glm::vec2 pos = flat(ct.position());
    const glm::vec2 f1 = unit(flat(ct.forward()));
    const glm::vec2 f2 = unit(flat(trailer->transform().forward()));
    const glm::vec2 kingpin = flat(trailer->transform().position());
    const glm::vec2 axle = axleOf(trailer->gameObject(), kingpin - f2 * 7.0f);
    const float lt = std::max(1.0f, glm::dot(kingpin - axle, f2));
    const float l1 = wheelbaseOf(car);
    const float phi = wrap(headingOf(f1) - headingOf(f2));
    const float maxSteer = std::max(1.0f, car.maxSteerAngle) * kPi / 180.0f;
    if (!havePos_) {
        lastX_ = pos.x;
        lastZ_ = pos.y;
        havePos_ = true;
    }
    const float moved = glm::length(pos - glm::vec2(lastX_, lastZ_));
    lastX_ = pos.x;
    lastZ_ = pos.y;
    auto next = [&](Stage s) {
        stage_ = s;
        stageStart_ = now;
        pulled_ = 0.0f;
    };

    switch (stage_) {
    case Stage::PullForward:
    case Stage::Straighten: {
        // Straight on, across the bay's line, until the trailer has room to swing round.
        if (stage_ == Stage::PullForward && now - stageStart_ < 0.05) controls.gear(game::GearTogglesUI::kDrive);
        controls.gear(game::GearTogglesUI::kDrive);
        pulled_ += moved;
        const glm::vec2 across = cross(n, f1) >= 0.0f ? glm::vec2(-n.y, n.x) : glm::vec2(n.y, -n.x);
        const glm::vec2 want = stage_ == Stage::PullForward ? across : f1;
        const float err = wrap(headingOf(want) - headingOf(f1));
        const float room = std::abs(cross(n, axle - bay));
        const bool enough = stage_ == Stage::PullForward ? room > kTurnRoom || pulled_ > 30.0f
                                                         : (std::abs(phi) < 0.1f && pulled_ > 4.0f) || pulled_ > 12.0f;
        if (!enough) {
            controls.pedals(kPullSpeed, std::clamp(1.5f * err / maxSteer, -1.0f, 1.0f));
        } else {
            controls.pedals(0.0f, 0.0f);
            if (std::abs(car.speed()) < 0.05f) {
                controls.gear(game::GearTogglesUI::kReverse);
                next(Stage::Reverse);
            }
        }
        break;
    }
    case Stage::Reverse: {
        controls.gear(game::GearTogglesUI::kReverse);
        const float along = glm::dot(axle - bay, n);  // the axle's place on the bay's line
        const float reach = glm::dot(pos - axle, f1); // truck origin to trailer axle, straight
        const float target = glm::dot(pos - bay, n);  // the truck's origin: 0 at the bay
        const glm::vec2 aim = bay + n * std::max(along - kLookAhead, -reach - 3.0f);
        const glm::vec2 wantBack = unit(aim - axle); // where the trailer's tail should go
        const float e2 = wrap(headingOf(-wantBack) - headingOf(f2));
        const float phiWanted = std::clamp(-kTrailerGain * e2, -kMaxHitch, kMaxHitch);
        const float tanDelta = l1 / lt * std::sin(phi) + kHitchGain * (phi - phiWanted);
        const float steer = std::clamp(std::atan(tanDelta) / maxSteer, -1.0f, 1.0f);
        if (std::abs(phi) > kJackknife) {
            eng::logInfo("Autopilot: the trailer is bent too far; pulling forward to straighten it");
            controls.pedals(0.0f, 0.0f);
            if (std::abs(car.speed()) < 0.05f) next(Stage::Straighten);
            break;
        }
        if (target <= 0.2f || now - stageStart_ > 60.0) {
            controls.pedals(0.0f, 0.0f);
            next(Stage::Settle);
            break;
        }
        controls.pedals(std::min(kReverseSpeed, 0.6f + 0.5f * target), steer);
        break;
    }
    case Stage::Settle:
        controls.pedals(0.0f, 0.0f);
        if (std::abs(car.speed()) < 0.05f && now - stageStart_ > 0.3) {
            controls.gear(game::GearTogglesUI::kPark);
            next(Stage::Parking);
        }
        break;
    case Stage::Parking:
        controls.pedals(0.0f, 0.0f);
        if (now - stageStart_ > kParkWait) {
            // Turned down: pull out along the bay and back in again.
            if (++tries_ >= 3) {
                eng::logInfo("Autopilot: the trailer would not go in; giving up");
                next(Stage::GaveUp);
                return false;
            }
            eng::logInfo("Autopilot: backing in again");
            next(Stage::Straighten);
        }
        break;
    default: return false;
    }
    return true;
}

} // namespace app
