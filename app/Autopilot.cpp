#include "app/Autopilot.hpp"

#include "app/AutopilotTrailer.hpp"

#include "engine/physics/WheelCollider.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/Module.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/vehicle/AiDriver.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "engine/vehicle/WaypointCircuit.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/level/PathIndicatorTrigger.hpp"
#include "game/level/TutorialHandler.hpp"
#include "game/vehicle/GearTogglesUI.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr float kTopSpeed = 7.0f;     // m/s on the open lane
constexpr float kLateralAccel = 2.2f; // m/s² allowed in turns
constexpr float kStopDecel = 1.6f;    // m/s² planned when stopping in the bay
constexpr float kEntryLength = 7.0f;  // straight run into the bay
constexpr float kSampleStep = 0.25f;  // m between path points
constexpr double kParkWait = 2.5;     // s for the park check to answer
constexpr float kPi = 3.14159265f;
constexpr float kLaneReach = 3.5f;     // m from a traffic route where our line is in its way
constexpr float kClearance = 5.0f;     // m kept from a traffic car's centre
constexpr float kWaitShort = 3.0f;     // m short of a crossing where we stop and wait
constexpr float kCrossAccel = 2.0f;    // m/s² assumed when setting off over a crossing
constexpr float kCrossSpeed = 6.0f;    // m/s assumed once under way
constexpr float kCarLength = 5.0f;     // m beyond the crossing before it is clear
constexpr float kMovedFar = 3.0f;      // m the car jumps between frames when it is put back
constexpr float kGateAhead = 3.0f;     // m a gate must lie ahead of the car to drive through it
constexpr int kMaxBackings = 3;        // manoeuvres per spot to line up with a gate
constexpr float kMovingSpeed = 0.3f;   // m/s
constexpr float kStoppedSpeed = 0.05f; // m/s
constexpr double kStuckTime = 3.0;     // s without moving before backing off
constexpr float kAtBay = 2.0f;         // m from the bay's centre
constexpr double kSettleTime = 0.3;    // s at rest before the park gear

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

glm::vec2 unit(glm::vec2 v, glm::vec2 fallback) {
    const float l = glm::length(v);
    return l > 1e-4f ? v / l : fallback;
}

eng::GameObject* childTagged(eng::GameObject& root, const char* tag) {
    for (eng::Transform* ch : root.transform().children())
        if (ch->gameObject().compareTag(tag)) return &ch->gameObject();
    return nullptr;
}

/// The current parking spot: the one the level counts as next, else the first active one.
eng::GameObject* currentSpot() {
    game::GameManager* gm = game::GameManager::staticscript.get();
    if (!gm) return nullptr;
    if (const game::LevelData* level = gm->script_levelData.get()) {
        const int k = level->mi_numberOfParkings - gm->mi_numberOfParkings;
        if (k >= 0 && static_cast<std::size_t>(k) < gm->mg_parkingSpots.size())
            if (eng::GameObject* s = gm->mg_parkingSpots[static_cast<std::size_t>(k)].get();
                s && s->activeInHierarchy())
                return s;
    }
    for (const auto& ref : gm->mg_parkingSpots)
        if (eng::GameObject* s = ref.get(); s && s->activeInHierarchy()) return s;
    return nullptr;
}

float wheelbaseOf(const eng::VehicleController& car) {
    float front = -1e9f, back = 1e9f;
    for (eng::WheelCollider* w : car.gameObject().getComponentsInChildren<eng::WheelCollider>()) {
        const float z = w->transform().localPosition().z;
        front = std::max(front, z);
        back = std::min(back, z);
    }
    return front > back + 0.5f ? front - back : 2.7f;
}

/// The car's pose on the ground plane: centre, heading, right, wheelbase and rear axle.
struct GroundPose {
    glm::vec2 pos, fwd, right;
    float wb;
    glm::vec2 rear;
};

GroundPose groundPose(const eng::VehicleController& car) {
    const eng::Transform& ct = car.transform();
    GroundPose g;
    g.pos = flat(ct.position());
    g.fwd = unit(flat(ct.forward()), {0, 1});
    g.right = unit(flat(ct.right()), {1, 0});
    g.wb = wheelbaseOf(car);
    g.rear = g.pos - g.fwd * (0.5f * g.wb);
    return g;
}

/// The steering lock the controller allows at this speed, in degrees.
float steerLimit(const eng::VehicleController& car) {
    const float t = std::clamp(std::abs(car.speed()) / std::max(0.1f, car.steerFalloffSpeed), 0.0f, 1.0f);
    return car.maxSteerAngle + (car.highSpeedSteerAngle - car.maxSteerAngle) * t;
}

/// Seconds to cover `d` metres starting at `v0`, speeding up to the crossing speed.
float timeToCover(float d, float v0) {
    if (d <= 0.0f) return 0.0f;
    v0 = std::min(v0, kCrossSpeed);
    const float dRamp = (kCrossSpeed * kCrossSpeed - v0 * v0) / (2.0f * kCrossAccel);
    if (d <= dRamp) return (std::sqrt(v0 * v0 + 2.0f * kCrossAccel * d) - v0) / kCrossAccel;
    return (kCrossSpeed - v0) / kCrossAccel + (d - dRamp) / kCrossSpeed;
}

} // namespace

void Autopilot::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) release();
    phase_ = Phase::Plan;
    spot_ = {};
    eng::logInfo("Autopilot {}", on ? "on" : "off");
}

void Autopilot::release() {
    if (eng::VehicleController* car = car_.get()) {
        car->setThrottleInput(0.0f);
        car->setBrakeInput(0.0f);
        car->setSteerInput(0.0f);
        if (holding_) car->setHandbrakeInput(0.0f);
    }
    holding_ = false;
}

bool Autopilot::selectGear(int gear) {
    game::GearTogglesUI* ui = game::GearTogglesUI::Instance.get();
    eng::ToggleGroup* group = ui ? ui->GearToggles.get() : nullptr;
    if (!group) return false;
    const std::string name = std::to_string(gear);
    for (eng::Toggle* t : group->toggles()) {
        if (t->gameObject().name() != name) continue;
        if (!t->isOn) t->setIsOn(true); // the same as a tap on the toggle
        return true;
    }
    return false;
}

void Autopilot::plan(const eng::VehicleController& car, eng::GameObject& spot) {
    const eng::Transform& ct = car.transform();
    clearLength_ = std::max(kCarLength, AutopilotTrailer::reachBehind(car) + 1.0f);
    std::vector<Pose> poses;
    poses.push_back({flat(ct.position()), unit(flat(ct.forward()), {0, 1})});

    // The bay: its centre and the way in, from the markers.
    eng::GameObject* front = childTagged(spot, "FrontZone");
    eng::GameObject* backM = childTagged(spot, "BackZone");
    eng::GameObject* trigger = childTagged(spot, "ParkTrigger");
    glm::vec2 centre = flat(trigger ? trigger->transform().position() : spot.transform().position());
    glm::vec2 inward = unit(flat(spot.transform().forward()), {0, 1});
    if (front && backM) {
        const glm::vec2 f = flat(front->transform().position()), b = flat(backM->transform().position());
        inward = unit(f - b, inward);
        if (!trigger) centre = 0.5f * (f + b);
    }
    bay_ = {centre, inward};

    // The gates still closed or open, in driving order.
    std::vector<glm::vec2> gates;
    std::vector<glm::vec2> normals;
    if (auto* route = spot.getComponentInChildren<game::PathIndicator>()) {
        for (const auto& ref : route->script_pathArray) {
            const game::PathIndicatorTrigger* g = ref.get();
            if (!g || !g->gameObject().activeInHierarchy()) continue;
            gates.push_back(flat(g->transform().position()));
            normals.push_back(unit(flat(g->transform().forward()), {0, 1}));
        }
    }
    gatesLeft_ = gates.size();
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const glm::vec2 prev = poses.back().p;
        const glm::vec2 next = i + 1 < gates.size() ? gates[i + 1] : centre;
        glm::vec2 n = normals[i];
        if (glm::dot(n, next - prev) < 0.0f) n = -n;
        poses.push_back({gates[i], n});
    }
    // A straight run into the bay, unless the last gate already lines the car up.
    const glm::vec2 entry = centre - inward * kEntryLength;
    const glm::vec2 last = poses.back().p;
    const glm::vec2 rel = last - centre;
    const float behind = -glm::dot(rel, inward);
    const float side = std::abs(rel.x * inward.y - rel.y * inward.x);
    if (!(behind > 3.0f && behind < kEntryLength + 6.0f && side < 1.0f) && glm::length(last - entry) > 1.0f)
        poses.push_back({entry, inward});
    poses.push_back({centre, inward});

    // Hermite curves between the poses, sampled evenly.
    path_.clear();
    along_.clear();
    path_.push_back(poses.front().p);
    for (std::size_t i = 0; i + 1 < poses.size(); ++i) {
        const Pose& a = poses[i];
        const Pose& b = poses[i + 1];
        const float chord = glm::length(b.p - a.p);
        if (chord < 1e-3f) continue;
        const glm::vec2 ta = a.dir * chord, tb = b.dir * chord;
        const int n = std::max(2, static_cast<int>(chord / kSampleStep));
        for (int k = 1; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            const float t2 = t * t, t3 = t2 * t;
            path_.push_back((2 * t3 - 3 * t2 + 1) * a.p + (t3 - 2 * t2 + t) * ta + (-2 * t3 + 3 * t2) * b.p +
                            (t3 - t2) * tb);
        }
    }
    along_.resize(path_.size());
    along_[0] = 0.0f;
    for (std::size_t i = 1; i < path_.size(); ++i) along_[i] = along_[i - 1] + glm::length(path_[i] - path_[i - 1]);
    nearest_ = 0;
}

void Autopilot::findCrossings(eng::Engine& engine) {
    traffic_.clear();
    crossings_.clear();
    std::vector<eng::WaypointCircuit*> circuits;
    for (eng::GameObject* g : engine.scene().allObjects()) {
        if (!g->activeInHierarchy()) continue;
        auto* driver = g->getComponent<eng::AiDriver>();
        if (!driver || !driver->enabled()) continue;
        traffic_.push_back(driver);
        eng::WaypointCircuit* c = driver->followedCircuit();
        if (c && c->valid() && std::find(circuits.begin(), circuits.end(), c) == circuits.end()) circuits.push_back(c);
    }
    if (circuits.empty()) return;
    // Stretches of the line that come within reach of a traffic route.
    bool inside = false;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        const glm::vec3 p(path_[i].x, 0.0f, path_[i].y);
        bool near = false;
        for (eng::WaypointCircuit* c : circuits) {
            float off = 1e9f;
            const glm::vec3 q = c->nearest(p, &off).position;
            const float flatOff = glm::length(glm::vec2(q.x - p.x, q.z - p.z));
            if (flatOff < kLaneReach) near = true;
        }
        // Lanes close together are one crossing: nobody waits between them.
        if (near && !inside && !crossings_.empty() && along_[i] - crossings_.back().to < clearLength_ + kWaitShort)
            inside = true;
        if (near && !inside) crossings_.push_back({along_[i], along_[i]});
        if (near) crossings_.back().to = along_[i];
        inside = near;
    }
    if (!crossings_.empty()) eng::logInfo("Autopilot: {} traffic crossing(s) on the way", crossings_.size());
}

float Autopilot::yieldSpeed(float v) {
    const float here = along_.empty() ? 0.0f : along_[nearest_];
    for (const Crossing& c : crossings_) {
        if (c.to + clearLength_ < here) continue; // behind us
        const float toStart = c.from - here;
        if (toStart < kWaitShort - 0.5f) return kTopSpeed; // on it: keep going
        // The crossing must be free from a little before we reach it until we are over it.
        const float enter = timeToCover(toStart, v) - 1.0f;
        const float leave = timeToCover(c.to + clearLength_ - here, v) + 1.0f;
        bool clear = true;
        for (const auto& ref : traffic_) {
            eng::AiDriver* d = ref.get();
            eng::WaypointCircuit* circuit = d ? d->followedCircuit() : nullptr;
            if (!circuit) continue;
            for (float t = std::max(0.0f, enter); t <= leave && clear; t += 0.2f) {
                const float ahead = d->distance() + d->plannedSpeedAt(d->distance()) * t;
                const glm::vec3 q = circuit->pointAt(ahead);
                for (std::size_t i = nearest_; i < path_.size() && along_[i] <= c.to + 1.0f; ++i) {
                    if (along_[i] < c.from - 1.0f) continue;
                    if (glm::length(path_[i] - glm::vec2(q.x, q.z)) < kClearance) {
                        clear = false;
                        break;
                    }
                }
            }
        }
        if (clear) {
            waiting_ = false;
            return kTopSpeed;
        }
        if (!waiting_) eng::logInfo("Autopilot: waiting for traffic to pass");
        waiting_ = true;
        // Stop short of it and wait.
        return std::sqrt(2.0f * kStopDecel * std::max(0.0f, toStart - kWaitShort));
    }
    return kTopSpeed;
}

void Autopilot::setPedals(eng::VehicleController& car, float targetSpeed, float steer) {
    const float v = std::abs(car.speed());
    const float err = targetSpeed - v;
    float throttle = 0.0f, brake = 0.0f;
    if (targetSpeed <= 0.0f) brake = 1.0f;
    else if (err > 0.0f) throttle = std::clamp(0.15f + 0.25f * err, 0.0f, 1.0f);
    else if (err < -0.3f) brake = std::clamp(-0.25f * err, 0.0f, 1.0f);
    car.setThrottleInput(throttle);
    car.setBrakeInput(brake);
    car.setSteerInput(std::clamp(steer, -1.0f, 1.0f));
}

void Autopilot::drive(eng::VehicleController& car) {
    const auto [pos, fwd, right, wb, rear] = groundPose(car);

    // Where the car is along the line (searching ahead only, so loops are not skipped).
    float best = 1e30f;
    const std::size_t stop = std::min(path_.size(), nearest_ + 60);
    for (std::size_t i = nearest_; i < stop; ++i) {
        const float d = glm::length(path_[i] - pos);
        if (d < best) {
            best = d;
            nearest_ = i;
        }
    }
    const float v = std::abs(car.speed());
    const float look = std::clamp(2.0f + 0.6f * v, 2.5f, 7.0f);
    const float want = along_[nearest_] + look;
    glm::vec2 target = bay_.p + bay_.dir * (want - along_.back());
    for (std::size_t i = nearest_; i < path_.size(); ++i)
        if (along_[i] >= want) {
            target = path_[i];
            break;
        }

    // Pure pursuit from the rear axle.
    const glm::vec2 to = target - rear;
    const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
    const float dist = std::max(1.0f, glm::length(to));
    const float delta = std::atan(2.0f * wb * std::sin(alpha) / dist) * 180.0f / kPi;
    const float steer = delta / std::max(1.0f, steerLimit(car));

    // Speed: slow for the bends ahead and for the stop in the bay.
    float vmax = kTopSpeed;
    const float horizon = along_[nearest_] + 4.0f + 2.0f * v;
    for (std::size_t i = std::max<std::size_t>(nearest_, 2); i + 2 < path_.size() && along_[i] < horizon; ++i) {
        const glm::vec2 d1 = path_[i] - path_[i - 2], d2 = path_[i + 2] - path_[i];
        const float l1 = glm::length(d1), l2 = glm::length(d2);
        if (l1 < 1e-3f || l2 < 1e-3f) continue;
        const float turn = std::acos(std::clamp(glm::dot(d1, d2) / (l1 * l2), -1.0f, 1.0f));
        const float kappa = turn / (0.5f * (l1 + l2));
        if (kappa > 1e-3f) vmax = std::min(vmax, std::max(1.5f, std::sqrt(kLateralAccel / kappa)));
    }
    float remaining = along_.back() - along_[nearest_];
    if (glm::length(bay_.p - pos) < kEntryLength + 2.0f) remaining = glm::dot(bay_.p - pos, bay_.dir);
    const float stopSpeed = std::sqrt(2.0f * kStopDecel * std::max(0.0f, remaining - 0.1f)) + 0.3f;
    float targetSpeed = std::min({vmax, stopSpeed, yieldSpeed(v)});
    if (remaining < 0.15f) targetSpeed = 0.0f;
    setPedals(car, targetSpeed, steer);
}

const eng::GameObject* Autopilot::openGate(eng::GameObject& spot, std::size_t* left) {
    const eng::GameObject* first = nullptr;
    std::size_t n = 0;
    if (auto* route = spot.getComponentInChildren<game::PathIndicator>())
        for (const auto& ref : route->script_pathArray)
            if (const game::PathIndicatorTrigger* g = ref.get(); g && g->gameObject().activeInHierarchy()) {
                if (!first) first = &g->gameObject();
                ++n;
            }
    if (left) *left = n;
    return first;
}

void Autopilot::startBacking(eng::GameObject& spot, double now) {
    if (const eng::GameObject* gate = openGate(spot, &gatesLeft_)) {
        // A gate left behind: back up to a point in front of it on the side it is driven
        // through from (or through it backwards, which counts as well).
        const glm::vec2 g = flat(gate->transform().position());
        glm::vec2 n = unit(flat(gate->transform().forward()), {0, 1});
        if (glm::dot(n, bay_.p - g) < 0.0f) n = -n;
        backTarget_ = g - n * 7.0f;
        backToGate_ = true;
    } else {
        // Out of the bay along its axis, to square up on the next approach.
        backTarget_ = bay_.p - bay_.dir * (kEntryLength + 1.0f);
        backToGate_ = false;
    }
    eng::logInfo("Autopilot: backing up to {}", backToGate_ ? "pass a gate" : "square up to the bay");
    selectGear(game::GearTogglesUI::kReverse);
    phase_ = Phase::Backing;
    phaseStart_ = now;
}

bool Autopilot::back(eng::VehicleController& car, double now) {
    const auto [pos, fwd, right, wb, rear] = groundPose(car);
    const glm::vec2 to = backTarget_ - rear;
    // Backing up, the car still bends toward the side the wheels point to.
    const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, -fwd));
    const float dist = std::max(1.0f, glm::length(to));
    const float delta = std::atan(2.0f * wb * std::sin(alpha) / dist) * 180.0f / kPi;
    bool done = now - phaseStart_ > 15.0 || glm::dot(backTarget_ - pos, -fwd) < 0.5f;
    if (backToGate_) {
        std::size_t left = 0;
        if (eng::GameObject* spot = currentSpot()) openGate(*spot, &left);
        done = done || left < gatesLeft_;
    }
    setPedals(car, done ? 0.0f : 1.8f, done ? 0.0f : delta / std::max(1.0f, steerLimit(car)));
    return done;
}

void Autopilot::readTutorial(eng::Engine& engine, double now) {
    constexpr int kFinger = 9; // a touch id of its own
    if (fingerDown_) {
        // Let go where the finger went down: the second half of the tap.
        engine.input().queueTouchUp(kFinger, tapAt_);
        fingerDown_ = false;
        return;
    }
    if (now < nextTap_) return;
    game::TutorialHandler* tutorial = nullptr;
    for (eng::GameObject* g : engine.scene().allObjects())
        if ((tutorial = g->getComponent<game::TutorialHandler>())) break;
    eng::GameObject* ok = tutorial ? tutorial->mg_btnOk.get() : nullptr;
    if (!ok || !ok->activeInHierarchy()) return;
    for (auto& m : engine.modules()) {
        if (m->screenPointOf(*ok, tapAt_)) {
            engine.input().queueTouchDown(kFinger, tapAt_);
            fingerDown_ = true;
            nextTap_ = now + 1.5; // time to read the page
            return;
        }
    }
}

void Autopilot::tick(eng::Engine& engine) {
    if (!enabled_) return;
    const double now = engine.time().unscaledTime;
    if (fingerDown_ || game::StaticVariables::enum_GameState == game::e_GameState::Tutorial) {
        readTutorial(engine, now);
        return;
    }
    eng::VehicleController* car = followCar();
    if (!car || !inPlay(*car)) return;
    eng::GameObject* spot = currentSpot();
    if (!spot) {
        release();
        return;
    }
    replanOnChange(*car, *spot);
    // A trailer that must be backed into its bay: the trailer driver takes the wheel.
    const AutopilotTrailer::Controls controls{[&](float v, float steer) { setPedals(*car, v, steer); }, &selectGear};
    if (trailer_.drive(*car, *spot, now, controls)) return;
    switch (phase_) {
    case Phase::Plan:
        if (!startApproach(engine, *car, *spot, now)) break;
        [[fallthrough]];
    case Phase::Drive: approach(*car, *spot, now); break;
    case Phase::Settle:
        setPedals(*car, 0.0f, 0.0f);
        if (now - phaseStart_ > kSettleTime) {
            selectGear(game::GearTogglesUI::kPark);
            phase_ = Phase::Parking;
            phaseStart_ = now;
        }
        break;
    case Phase::Parking:
        setPedals(*car, 0.0f, 0.0f);
        if (now - phaseStart_ > kParkWait) {
            // Still here: the park check turned the car down. Back out and try again.
            ++attempts_;
            eng::logInfo("Autopilot: parking attempt {} failed; backing out", attempts_);
            startBacking(*spot, now);
        }
        break;
    case Phase::Backing:
        if (back(*car, now) && std::abs(car->speed()) < kStoppedSpeed) phase_ = Phase::Plan;
        break;
    }
}

eng::VehicleController* Autopilot::followCar() {
    game::GameManager* gm = game::GameManager::staticscript.get();
    eng::VehicleController* car = gm ? gm->currentCar.get() : nullptr;
    if (!car || !car->isActiveAndEnabled()) {
        release();
        car_.reset();
        return nullptr;
    }
    if (car_.get() != car) {
        release();
        car_ = car;
        phase_ = Phase::Plan;
        havePos_ = false;
    }
    return car;
}

bool Autopilot::inPlay(eng::VehicleController& car) {
    if (game::StaticVariables::enum_GameState != game::e_GameState::Gameplay) {
        // Held on the handbrake: the foot brake held at a standstill would engage reverse.
        car.setThrottleInput(0.0f);
        car.setSteerInput(0.0f);
        car.setBrakeInput(0.0f);
        car.setHandbrakeInput(1.0f);
        holding_ = true;
        return false;
    }
    if (holding_) {
        car.setHandbrakeInput(0.0f);
        holding_ = false;
    }
    return true;
}

void Autopilot::replanOnChange(const eng::VehicleController& car, const eng::GameObject& spot) {
    // Put back somewhere else after a crash: plan again from here.
    const glm::vec2 pos = flat(car.transform().position());
    if (havePos_ && glm::length(pos - lastPos_) > kMovedFar && phase_ != Phase::Plan) {
        eng::logInfo("Autopilot: the car was moved; planning again");
        phase_ = Phase::Plan;
    }
    lastPos_ = pos;
    havePos_ = true;
    if (spot.id() != spot_) {
        spot_ = spot.id();
        phase_ = Phase::Plan;
        attempts_ = 0;
        backings_ = 0;
    }
}

bool Autopilot::startApproach(eng::Engine& engine, const eng::VehicleController& car, eng::GameObject& spot,
                              double now) {
    if (!selectGear(game::GearTogglesUI::kDrive)) {
        release();
        return false;
    }
    plan(car, spot);
    findCrossings(engine);
    eng::logInfo("Autopilot: heading for {} from ({:.1f}, {:.1f})", spot.name(), path_.front().x, path_.front().y);
    if (const eng::GameObject* gate = openGate(spot, nullptr); gate && backings_ < kMaxBackings) {
        // A gate beside or behind the car cannot be driven through from here.
        const glm::vec2 to = flat(gate->transform().position()) - flat(car.transform().position());
        if (glm::dot(to, unit(flat(car.transform().forward()), {0, 1})) < kGateAhead) {
            ++backings_;
            startBacking(spot, now);
            return false;
        }
    }
    phase_ = Phase::Drive;
    phaseStart_ = now;
    return true;
}

void Autopilot::approach(eng::VehicleController& car, eng::GameObject& spot, double now) {
    drive(car);
    if (std::abs(car.speed()) > kMovingSpeed) lastMoving_ = now;
    const float toBay = glm::length(bay_.p - flat(car.transform().position()));
    if (now - std::max(lastMoving_, phaseStart_) > kStuckTime && toBay > kAtBay) {
        // Stuck against something short of the bay: back off and plan again.
        eng::logInfo("Autopilot: stuck; backing off");
        startBacking(spot, now);
        return;
    }
    if (car.brake() > 0.99f && std::abs(car.speed()) < kStoppedSpeed && now - phaseStart_ > 1.0 && toBay < kAtBay) {
        phase_ = Phase::Settle;
        phaseStart_ = now;
    }
}

} // namespace app
