#include "app/Autopilot.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/Module.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Animator.hpp"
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
#include "game/props/AiDestroyer.hpp"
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
constexpr float kLaneReach = 3.5f;      // m from a traffic route where our line is in its way
constexpr float kClearance = 5.0f;      // m kept from a traffic car's centre
constexpr float kHazardRoom = 2.6f;     // m kept from any point of a moving hazard
constexpr float kWaitShort = 3.0f;      // m short of a crossing where we stop and wait
constexpr float kCrossAccel = 2.0f;     // m/s² assumed when setting off over a crossing
constexpr float kCrossSpeed = 6.0f;     // m/s assumed once under way
constexpr float kCarLength = 5.0f;      // m beyond the crossing before it is clear
constexpr float kMovedFar = 3.0f;       // m the car jumps between frames when it is put back
constexpr float kGateAhead = 3.0f;      // m a gate must lie ahead of the car to drive through it
constexpr int kMaxBackings = 3;         // manoeuvres per spot to line up with a gate
constexpr float kMovingSpeed = 0.3f;    // m/s
constexpr float kStoppedSpeed = 0.05f;  // m/s
constexpr double kStuckTime = 3.0;      // s without moving before backing off
constexpr float kAtBay = 2.0f;          // m from the bay's centre
constexpr double kSettleTime = 0.3;     // s at rest before the park gear
constexpr float kReverseSpeed = 1.6f;   // m/s when backing along a planned line
constexpr float kBackRun = 5.0f;        // m of straight backing into a bay entered backwards
constexpr float kBackRadius = 5.5f;     // m, the turn round into it
constexpr float kParallelEnd = 4.6f;    // m from a bay's centre to a car closing its end
constexpr float kParallelOffset = 2.5f; // m beside the gap where the reverse S starts
constexpr float kParallelRadius = 4.6f; // m, each of the S's two turns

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

namespace {

glm::vec2 rightOf(glm::vec2 d) { return {d.y, -d.x}; }

/// A smooth curve from `a` leaving along `ad` to `b` arriving along `bd`, sampled evenly.
void appendHermite(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 ad, glm::vec2 b, glm::vec2 bd) {
    const float chord = glm::length(b - a);
    if (chord < 1e-3f) return;
    const glm::vec2 ta = ad * chord, tb = bd * chord;
    const int n = std::max(2, static_cast<int>(chord / kSampleStep));
    for (int k = 1; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        const float t2 = t * t, t3 = t2 * t;
        out.push_back((2 * t3 - 3 * t2 + 1) * a + (t3 - 2 * t2 + t) * ta + (-2 * t3 + 3 * t2) * b + (t3 - t2) * tb);
    }
}

/// A circular arc of `radius` from the last point of `out`, leaving along `dir` and turning
/// by `angle` radians (to the right when positive); returns the direction at its end.
glm::vec2 appendArc(std::vector<glm::vec2>& out, glm::vec2 dir, float radius, float angle) {
    glm::vec2 p = out.back();
    const int n = std::max(2, static_cast<int>(radius * std::abs(angle) / kSampleStep));
    const float step = angle / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        // The chord of each step, along the heading halfway through it.
        const float half = 0.5f * step;
        const glm::vec2 mid = dir * std::cos(half) + rightOf(dir) * std::sin(half);
        p += mid * (2.0f * radius * std::sin(std::abs(half)));
        dir = unit(dir * std::cos(step) + rightOf(dir) * std::sin(step), dir);
        out.push_back(p);
    }
    return dir;
}

void appendLine(std::vector<glm::vec2>& out, glm::vec2 to) {
    const glm::vec2 from = out.back();
    const int n = std::max(1, static_cast<int>(glm::length(to - from) / kSampleStep));
    for (int k = 1; k <= n; ++k) out.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(n)));
}

} // namespace

Autopilot::BayKind Autopilot::bayKind(const eng::GameObject& spot, glm::vec2 facing, glm::vec2 from) const {
    // Parked cars or walls close to both ends: no way in along the bay's axis.
    const std::uint32_t solid = eng::Physics::layerMask({"Props"});
    const glm::vec3 c = spot.transform().position() + glm::vec3(0.0f, 0.8f, 0.0f);
    const glm::vec3 f(facing.x, 0.0f, facing.y);
    eng::RaycastHit hit;
    const bool aheadShut = eng::Physics::raycast(c, f, kParallelEnd, solid, hit);
    const bool behindShut = eng::Physics::raycast(c, -f, kParallelEnd, solid, hit);
    if (aheadShut && behindShut) return BayKind::Parallel;
    // The route arrives from the side the bay faces: the car backs in.
    const glm::vec2 centre = flat(spot.transform().position());
    return glm::dot(from - centre, facing) > 0.0f ? BayKind::Backwards : BayKind::Forward;
}

void Autopilot::plan(const eng::VehicleController& car, eng::GameObject& spot) {
    const GroundPose g = groundPose(car);
    std::vector<Pose> poses;
    poses.push_back({g.pos, g.fwd});

    // The bay: its centre and the way it faces, from the markers.
    eng::GameObject* front = childTagged(spot, "FrontZone");
    eng::GameObject* backM = childTagged(spot, "BackZone");
    eng::GameObject* trigger = childTagged(spot, "ParkTrigger");
    glm::vec2 centre = flat(trigger ? trigger->transform().position() : spot.transform().position());
    glm::vec2 facing = unit(flat(spot.transform().forward()), {0, 1});
    if (front && backM) {
        const glm::vec2 f = flat(front->transform().position()), b = flat(backM->transform().position());
        facing = unit(f - b, facing);
        if (!trigger) centre = 0.5f * (f + b);
    }
    bay_ = {centre, facing};

    // The gates still closed or open, in driving order.
    std::vector<glm::vec2> gates;
    std::vector<glm::vec2> normals;
    if (auto* route = spot.getComponentInChildren<game::PathIndicator>()) {
        for (const auto& ref : route->script_pathArray) {
            const game::PathIndicatorTrigger* gate = ref.get();
            if (!gate || !gate->gameObject().activeInHierarchy()) continue;
            gates.push_back(flat(gate->transform().position()));
            normals.push_back(unit(flat(gate->transform().forward()), {0, 1}));
        }
    }
    gatesLeft_ = gates.size();
    const glm::vec2 from = gates.empty() ? g.pos : gates.back();
    const BayKind kind = bayKind(spot, facing, from);
    const glm::vec2 rearGoal = centre - facing * (0.5f * g.wb);

    // Where the forward drive ends: in the bay, or where the backing starts.
    Pose end{centre, facing};
    glm::vec2 aisle = facing; // the way the car drives past the bay before it backs
    float lineUp = 0.0f;      // a straight run before the end, in metres
    glm::vec2 backStart{}, road{};
    if (kind == BayKind::Backwards) {
        // On past the mouth the way the car goes through the last gate (or, crossing it
        // head on, the way from there to the mouth), then back round into the bay.
        const glm::vec2 mouth = rearGoal + facing * kBackRun;
        const glm::vec2 across = rightOf(facing);
        glm::vec2 travel = g.fwd;
        if (!gates.empty()) {
            const glm::vec2 prev = gates.size() > 1 ? gates[gates.size() - 2] : g.pos;
            travel = glm::dot(normals.back(), gates.back() - prev) < 0.0f ? -normals.back() : normals.back();
        }
        const float sideways = glm::dot(travel, across);
        if (std::abs(sideways) > 0.5f) aisle = sideways > 0.0f ? across : -across;
        else aisle = glm::dot(mouth - from, across) >= 0.0f ? across : -across;
        backStart = mouth + facing * kBackRadius + aisle * kBackRadius;
        end = {backStart + aisle * (0.5f * g.wb), aisle};
        lineUp = 2.0f;
    } else if (kind == BayKind::Parallel) {
        const glm::vec2 across = rightOf(facing);
        road = glm::dot(from - centre, across) >= 0.0f ? across : -across;
        const float turn = std::acos(1.0f - kParallelOffset / (2.0f * kParallelRadius));
        backStart = rearGoal + facing * (2.0f * kParallelRadius * std::sin(turn)) + road * kParallelOffset;
        end = {backStart + facing * (0.5f * g.wb), facing};
        lineUp = 9.0f;
    }

    for (std::size_t i = 0; i < gates.size(); ++i) {
        const glm::vec2 prev = poses.back().p;
        const glm::vec2 next = i + 1 < gates.size() ? gates[i + 1] : end.p;
        glm::vec2 n = normals[i];
        if (glm::dot(n, next - prev) < 0.0f) n = -n;
        poses.push_back({gates[i], n});
    }
    // A straight run into the end, unless the last gate already lines the car up.
    const float run = kind == BayKind::Forward ? kEntryLength : lineUp;
    const glm::vec2 entry = end.p - end.dir * run;
    const glm::vec2 rel = poses.back().p - end.p;
    const float behind = -glm::dot(rel, end.dir);
    const float side = std::abs(rel.x * end.dir.y - rel.y * end.dir.x);
    if (!(behind > 3.0f && behind < run + 6.0f && side < 1.0f) && glm::length(poses.back().p - entry) > 1.0f)
        poses.push_back({entry, end.dir});
    poses.push_back(end);

    legs_.clear();
    Leg ahead;
    ahead.path.push_back(poses.front().p);
    for (std::size_t i = 0; i + 1 < poses.size(); ++i)
        appendHermite(ahead.path, poses[i].p, poses[i].dir, poses[i + 1].p, poses[i + 1].dir);
    ahead.goal = end;
    legs_.push_back(std::move(ahead));

    if (kind != BayKind::Forward) {
        // The backing, along the rear axle: an L round into the bay, or a reverse S.
        Leg back;
        back.reverse = true;
        back.path.push_back(backStart);
        const glm::vec2 m = -end.dir;
        if (kind == BayKind::Backwards) {
            const float sideSign = glm::dot(-facing, rightOf(m)) >= 0.0f ? 1.0f : -1.0f;
            appendArc(back.path, m, kBackRadius, sideSign * 0.5f * kPi);
        } else {
            const float sideSign = glm::dot(-road, rightOf(m)) >= 0.0f ? 1.0f : -1.0f;
            const float turn = std::acos(1.0f - kParallelOffset / (2.0f * kParallelRadius));
            const glm::vec2 d = appendArc(back.path, m, kParallelRadius, sideSign * turn);
            appendArc(back.path, d, kParallelRadius, -sideSign * turn);
        }
        appendLine(back.path, rearGoal);
        back.goal = {rearGoal, -facing};
        legs_.push_back(std::move(back));
        eng::logInfo("Autopilot: {} into {}", kind == BayKind::Backwards ? "backing" : "parallel parking", spot.name());
    }
    useLeg(0);
}

void Autopilot::useLeg(std::size_t i) {
    leg_ = std::min(i, legs_.size() - 1);
    const Leg& leg = legs_[leg_];
    path_ = leg.path;
    reverse_ = leg.reverse;
    goal_ = leg.goal;
    along_.resize(path_.size());
    along_[0] = 0.0f;
    for (std::size_t k = 1; k < path_.size(); ++k) along_[k] = along_[k - 1] + glm::length(path_[k] - path_[k - 1]);
    nearest_ = 0;
}

glm::vec2 Autopilot::hazardAt(const eng::Animator& hazard, float ahead) {
    const auto& keys = hazard.keys;
    const eng::Transform& t = hazard.transform();
    if (keys.size() < 2 || !(hazard.length() > 0.0f)) return flat(t.position());
    // The animator's own sampling: its clock wraps over the keys; Smooth eases every key.
    const float start = keys.front().time;
    const float at = start + std::fmod(std::max(0.0f, hazard.playbackTime() + ahead), hazard.length());
    std::size_t hi = 1;
    while (hi + 1 < keys.size() && keys[hi].time < at) ++hi;
    const auto& a = keys[hi - 1];
    const auto& b = keys[hi];
    float u = b.time > a.time ? std::clamp((at - a.time) / (b.time - a.time), 0.0f, 1.0f) : 1.0f;
    if (hazard.interpolation == eng::Animator::Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    const glm::vec3 local = a.position + (b.position - a.position) * u;
    const eng::Transform* parent = t.parent();
    return flat(parent ? parent->transformPoint(local) : local);
}

void Autopilot::Hazard::pointsAt(float ahead, std::vector<glm::vec2>& out) const {
    const eng::Animator* a = animator.get();
    if (!a) return;
    const glm::vec2 c = hazardAt(*a, ahead);
    const int n = std::max(1, static_cast<int>(std::ceil(half)));
    for (int k = -n; k <= n; ++k) out.push_back(c + axis * (half * static_cast<float>(k) / static_cast<float>(n)));
}

void Autopilot::findCrossings(eng::Engine& engine) {
    traffic_.clear();
    hazards_.clear();
    crossings_.clear();
    std::vector<eng::WaypointCircuit*> circuits;
    for (eng::GameObject* g : engine.scene().allObjects()) {
        if (!g->activeInHierarchy()) continue;
        if (auto* anim = g->getComponent<eng::Animator>();
            anim && anim->loop && anim->animatePosition && anim->isPlaying() && g->getComponent<game::AiDestroyer>()) {
            // A bar slid to and fro by its animator, along its longer side.
            Hazard h{anim, unit(flat(g->transform().right()), {1, 0}), 0.5f};
            if (const auto* box = g->getComponent<eng::BoxCollider>()) {
                const glm::vec3 size = glm::abs(box->size() * g->transform().lossyScale());
                if (size.z > size.x) h.axis = unit(flat(g->transform().forward()), {0, 1});
                h.half = 0.5f * std::max(size.x, size.z);
            }
            hazards_.push_back(h);
        }
        auto* driver = g->getComponent<eng::AiDriver>();
        if (!driver || !driver->enabled()) continue;
        traffic_.push_back(driver);
        eng::WaypointCircuit* c = driver->followedCircuit();
        if (c && c->valid() && std::find(circuits.begin(), circuits.end(), c) == circuits.end()) circuits.push_back(c);
    }
    // Where the hazards go over one loop.
    std::vector<glm::vec2> sweep;
    for (const Hazard& h : hazards_)
        if (const eng::Animator* a = h.animator.get())
            for (float t = 0.0f; t <= a->length(); t += 0.25f) h.pointsAt(t, sweep);
    if (circuits.empty() && hazards_.empty()) return;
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
        for (std::size_t k = 0; k < sweep.size() && !near; ++k) near = glm::length(sweep[k] - path_[i]) < kHazardRoom;
        // Lanes close together are one crossing: nobody waits between them.
        if (near && !inside && !crossings_.empty() && along_[i] - crossings_.back().to < kCarLength + kWaitShort)
            inside = true;
        if (near && !inside) crossings_.push_back({along_[i], along_[i]});
        if (near) crossings_.back().to = along_[i];
        inside = near;
    }
    if (!crossings_.empty())
        eng::logInfo("Autopilot: {} {}crossing(s) on the way", crossings_.size(), hazards_.empty() ? "traffic " : "");
}

float Autopilot::yieldSpeed(float v) {
    const float here = along_.empty() ? 0.0f : along_[nearest_];
    for (const Crossing& c : crossings_) {
        if (c.to + kCarLength < here) continue; // behind us
        const float toStart = c.from - here;
        if (toStart < kWaitShort - 0.5f) return kTopSpeed; // on it: keep going
        // Farther than a stop from full speed takes, nothing needs slowing for yet.
        if (toStart > kWaitShort + kTopSpeed * kTopSpeed / (2.0f * kStopDecel) + 1.0f) return kTopSpeed;
        // The crossing must be free from a little before we reach it until we are over it.
        const float enter = timeToCover(toStart, v) - 1.0f;
        const float leave = timeToCover(c.to + kCarLength - here, v) + 1.0f;
        // The stretch of the line over the crossing, and a box round it to skip far points.
        stretch_.clear();
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (std::size_t i = nearest_; i < path_.size() && along_[i] <= c.to + 1.0f; ++i)
            if (along_[i] >= c.from - 1.0f) {
                stretch_.push_back(path_[i]);
                lo = glm::min(lo, path_[i]);
                hi = glm::max(hi, path_[i]);
            }
        auto inWay = [&](glm::vec2 q, float room) {
            if (q.x < lo.x - room || q.y < lo.y - room || q.x > hi.x + room || q.y > hi.y + room) return false;
            return std::any_of(stretch_.begin(), stretch_.end(),
                               [&](glm::vec2 p) { return glm::length(p - q) < room; });
        };
        bool clear = true;
        for (const auto& ref : traffic_) {
            eng::AiDriver* d = ref.get();
            eng::WaypointCircuit* circuit = d ? d->followedCircuit() : nullptr;
            if (!circuit) continue;
            for (float t = std::max(0.0f, enter); t <= leave && clear; t += 0.2f) {
                const glm::vec3 q = circuit->pointAt(d->distance() + d->plannedSpeedAt(d->distance()) * t);
                clear = !inWay({q.x, q.z}, kClearance);
            }
        }
        for (const Hazard& h : hazards_) {
            const eng::Animator* a = h.animator.get();
            if (!a || !a->isPlaying()) continue;
            for (float t = std::max(0.0f, enter); t <= leave && clear; t += 0.2f) {
                bar_.clear();
                h.pointsAt(t, bar_);
                clear = std::none_of(bar_.begin(), bar_.end(), [&](glm::vec2 q) { return inWay(q, kHazardRoom); });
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
    // A forward leg is the centre's line, a reverse leg the rear axle's.
    const glm::vec2 ref = reverse_ ? rear : pos;
    const glm::vec2 heading = reverse_ ? -fwd : fwd;

    // Where the car is along the line (searching ahead only, so loops are not skipped).
    float best = 1e30f;
    const std::size_t stop = std::min(path_.size(), nearest_ + 60);
    for (std::size_t i = nearest_; i < stop; ++i) {
        const float d = glm::length(path_[i] - ref);
        if (d < best) {
            best = d;
            nearest_ = i;
        }
    }
    const float v = std::abs(car.speed());
    const float look = reverse_ ? std::clamp(1.2f + 0.6f * v, 1.5f, 3.0f) : std::clamp(2.0f + 0.6f * v, 2.5f, 7.0f);
    const float want = along_[nearest_] + look;
    glm::vec2 target = goal_.p + goal_.dir * (want - along_.back());
    for (std::size_t i = nearest_; i < path_.size(); ++i)
        if (along_[i] >= want) {
            target = path_[i];
            break;
        }

    // Pure pursuit from the rear axle; backing up, the car still bends toward the side the
    // wheels point to.
    const glm::vec2 to = target - rear;
    const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, heading));
    const float dist = std::max(1.0f, glm::length(to));
    const float delta = std::atan(2.0f * wb * std::sin(alpha) / dist) * 180.0f / kPi;
    const float steer = delta / std::max(1.0f, steerLimit(car));

    // Speed: slow for the bends ahead and for the stop at the end.
    float vmax = reverse_ ? kReverseSpeed : kTopSpeed;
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
    if (glm::length(goal_.p - ref) < kEntryLength + 2.0f) remaining = glm::dot(goal_.p - ref, goal_.dir);
    remaining_ = remaining;
    const float stopSpeed = std::sqrt(2.0f * kStopDecel * std::max(0.0f, remaining - 0.1f)) + 0.3f;
    float targetSpeed = std::min({vmax, stopSpeed, reverse_ ? vmax : yieldSpeed(v)});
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
            if (legs_.size() > 1) phase_ = Phase::Plan;
            else startBacking(*spot, now);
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
    // Standing at a crossing for the traffic to pass is waiting, not being stuck.
    if (std::abs(car.speed()) > kMovingSpeed || waiting_) lastMoving_ = now;
    const float toBay = glm::length(bay_.p - flat(car.transform().position()));
    const bool stopped = car.brake() > 0.99f && std::abs(car.speed()) < kStoppedSpeed;
    if (leg_ + 1 < legs_.size()) {
        // The end of a leg: change gear for the next.
        if (stopped && remaining_ < 0.3f) {
            useLeg(leg_ + 1);
            selectGear(reverse_ ? game::GearTogglesUI::kReverse : game::GearTogglesUI::kDrive);
            phaseStart_ = lastMoving_ = now;
        }
    }
    if (now - std::max(lastMoving_, phaseStart_) > kStuckTime && toBay > kAtBay) {
        // Stuck against something short of the bay: back off and plan again.
        eng::logInfo("Autopilot: stuck; backing off");
        if (reverse_) phase_ = Phase::Plan;
        else startBacking(spot, now);
        return;
    }
    if (leg_ + 1 < legs_.size()) return;
    if (stopped && now - phaseStart_ > 1.0 && toBay < kAtBay) {
        phase_ = Phase::Settle;
        phaseStart_ = now;
    }
}

} // namespace app
