// A traffic car's driver.
//
// Speed plan: the circuit is sampled every half metre or so. At each sample the bend is
// measured as the turn of the route's direction from `lookAhead` behind to `lookAhead`
// ahead, divided by that span (a curvature); the corner speed is the one at which that
// curvature asks for `cornerGrip` sideways (v = sqrt(grip / curvature)), never above
// `speed` and never below a crawl. A backward pass then makes the car brake in time for
// every corner (v² grows by 2·braking per metre back from it) and a forward pass makes it
// speed up out of it at `acceleration`; on a loop both passes run twice round so the
// seam at the start is smooth too. The plan depends on the route alone.
//
// Every physics step the car moves on by the planned speed at its place (capped while it
// speeds up from a standing start) and is put exactly on the route, pointing along the
// chord from `lookAhead` behind to `lookAhead` ahead. Every frame the drawn pose is
// eased between the last two steps.

#include "engine/vehicle/AiDriver.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/WaypointCircuit.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {
constexpr float kSampleStep = 0.5f; // m between planned speeds
constexpr float kCrawl = 1.5f;      // m/s: the slowest a car takes any corner
constexpr float kMaxWheelAngle = glm::radians(35.0f);
constexpr float kTwoPi = 6.28318530717958f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

glm::quat headingRotation(const glm::vec3& h) {
    float yaw = std::atan2(h.x, h.z);
    float pitch = -std::asin(std::clamp(h.y, -1.0f, 1.0f));
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
}
} // namespace

void AiDriver::reflect(TypeBuilder<AiDriver>& t) {
    t.field("circuit", &AiDriver::circuit)
        .field("speed", &AiDriver::speed)
        .field("lookAhead", &AiDriver::lookAhead)
        .field("cornerGrip", &AiDriver::cornerGrip)
        .field("acceleration", &AiDriver::acceleration)
        .field("braking", &AiDriver::braking)
        .field("startOffset", &AiDriver::startOffset)
        .field("startDelay", &AiDriver::startDelay)
        .method<&AiDriver::restart>("Restart");
}

WaypointCircuit* AiDriver::followedCircuit() const {
    GameObject* g = circuit.get();
    return g ? g->getComponent<WaypointCircuit>() : nullptr;
}

// Makes sure there is a circuit and a plan for it; false leaves the car where it is.
bool AiDriver::prepare() {
    WaypointCircuit* c = followedCircuit();
    if (!c || !c->valid()) {
        if (!warnedNoCircuit_) {
            if (!circuit.get())
                logWarning("AiDriver on \"{}\": no circuit set; the car stays where it is", gameObject().path());
            else if (!c)
                logWarning("AiDriver on \"{}\": \"{}\" has no WaypointCircuit; the car stays where it is",
                           gameObject().path(), circuit.get()->path());
            else
                logWarning("AiDriver on \"{}\": its circuit \"{}\" has no route; the car stays where it is",
                           gameObject().path(), c->gameObject().path());
        }
        warnedNoCircuit_ = true;
        return false;
    }
    warnedNoCircuit_ = false;
    if (c->id() != plannedFor_ || c->revision() != planned_ || !(tuning() == plannedTuning_)) plan(*c);
    return true;
}

void AiDriver::plan(WaypointCircuit& c) {
    const std::string where = gameObject().path();
    auto checked = [&](float& field, const char* name, float lowest, float fallback) {
        if (std::isfinite(field) && field >= lowest) return;
        float use = std::isfinite(field) ? lowest : fallback;
        logWarning("AiDriver on \"{}\": {} {} is out of range; using {}", where, name, field, use);
        field = use;
    };
    checked(speed, "speed", 0.0f, 0.0f);
    checked(lookAhead, "lookAhead", 0.1f, 2.0f);
    checked(cornerGrip, "cornerGrip", 0.1f, 4.0f);
    checked(acceleration, "acceleration", 0.1f, 3.0f);
    checked(braking, "braking", 0.1f, 5.0f);
    startOffset = finiteOr(startOffset, 0.0f);
    startDelay = finiteOr(startDelay, 0.0f);
    plannedTuning_ = tuning();

    const bool firstPlan = !plannedFor_.valid();
    plannedFor_ = c.id();
    planned_ = c.revision();
    length_ = c.length();
    loop_ = c.loop;

    const int n = std::max(2, static_cast<int>(std::ceil(length_ / kSampleStep)));
    profileStep_ = length_ / static_cast<float>(n);
    profile_.assign(static_cast<std::size_t>(n) + 1, speed);
    const float h = lookAhead;
    const float crawl = std::min(speed, kCrawl);
    for (int i = 0; i <= n; ++i) {
        float s = static_cast<float>(i) * profileStep_;
        glm::vec3 a = c.directionAt(s - h), b = c.directionAt(s + h);
        float turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
        float curvature = turn / (2.0f * h);
        float v = curvature > 1e-5f ? std::sqrt(cornerGrip / curvature) : speed;
        profile_[static_cast<std::size_t>(i)] = std::clamp(v, crawl, speed);
    }
    auto& v = profile_;
    const std::size_t last = v.size() - 1;
    const float ds = profileStep_;
    const int rounds = loop_ ? 2 : 1;
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = last; i-- > 0;)
            v[i] = std::min(v[i], std::sqrt(v[i + 1] * v[i + 1] + 2.0f * braking * ds));
        if (loop_) v[last] = v[0] = std::min(v[0], v[last]);
    }
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < last; ++i)
            v[i + 1] = std::min(v[i + 1], std::sqrt(v[i] * v[i] + 2.0f * acceleration * ds));
        if (loop_) v[last] = v[0] = std::min(v[0], v[last]);
    }
    if (firstPlan) s_ = c.wrap(startOffset);
    else s_ = c.wrap(static_cast<float>(s_));
}

float AiDriver::plannedSpeedAt(float distance) const {
    if (profile_.size() < 2 || profileStep_ <= 0.0f) return 0.0f;
    float d = distance;
    if (loop_) {
        d = std::fmod(d, length_);
        if (d < 0.0f) d += length_;
    }
    d = std::clamp(d, 0.0f, length_);
    float x = d / profileStep_;
    std::size_t i = std::min(static_cast<std::size_t>(x), profile_.size() - 2);
    float t = std::clamp(x - static_cast<float>(i), 0.0f, 1.0f);
    return profile_[i] + (profile_[i + 1] - profile_[i]) * t;
}

AiDriver::Pose AiDriver::poseAt(WaypointCircuit& c, double sd, float* steer) const {
    const float s = static_cast<float>(sd);
    WaypointCircuit::RoutePoint here = c.routePoint(s);
    glm::vec3 behind = c.pointAt(loop_ ? s - lookAhead : std::max(0.0f, s - lookAhead));
    glm::vec3 ahead = c.pointAt(loop_ ? s + lookAhead : std::min(length_, s + lookAhead));
    glm::vec3 chord = ahead - behind;
    glm::vec3 heading = glm::length(chord) > 1e-4f ? glm::normalize(chord) : here.direction;
    if (steer) {
        // The front wheels point from the car toward the route ahead.
        glm::vec3 toAhead = ahead - here.position;
        float turn = 0.0f;
        if (glm::length(toAhead) > 1e-4f) {
            glm::vec3 a = glm::normalize(toAhead);
            turn = std::atan2(heading.z * a.x - heading.x * a.z, heading.x * a.x + heading.z * a.z);
        }
        *steer = std::clamp(2.0f * turn, -kMaxWheelAngle, kMaxWheelAngle);
    }
    return {here.position, headingRotation(heading)};
}

void AiDriver::write(const Pose& pose) {
    transform().setPositionAndRotation(pose.p, pose.r);
    written_ = {transform().position(), transform().rotation()};
}

void AiDriver::start() {
    if (Rigidbody* rb = gameObject().getComponent<Rigidbody>()) {
        if (!rb->isKinematic()) {
            logInfo("AiDriver on \"{}\": its Rigidbody is made kinematic; the driver moves the car",
                    gameObject().path());
            rb->setIsKinematic(true);
        }
    }
    findWheels();
    if (!prepare()) return;
    float steer = 0.0f;
    cur_ = prev_ = poseAt(*followedCircuit(), s_, &steer);
    steer_ = prevSteer_ = steer;
    write(cur_);
    placed_ = true;
}

void AiDriver::restart() {
    plannedFor_ = {}; // the next plan starts again at the offset
    waited_ = 0.0;
    v_ = 0.0f;
    placed_ = false;
    if (!prepare()) return;
    cur_ = prev_ = poseAt(*followedCircuit(), s_, &steer_);
    prevSteer_ = steer_;
    write(cur_);
    placed_ = true;
}

void AiDriver::fixedUpdate() {
    if (!prepare()) return;
    WaypointCircuit& c = *followedCircuit();
    const float dt = engine().time().fixedDeltaTime;

    bool jumped = !placed_ || movedAway();

    if (waited_ + 0.5 * dt < static_cast<double>(startDelay)) { // the delay in whole steps
        waited_ += dt;
        v_ = 0.0f;
    } else {
        float v = std::min(plannedSpeedAt(static_cast<float>(s_)), v_ + acceleration * dt);
        v_ = std::max(0.0f, v);
        s_ += static_cast<double>(v_) * dt;
        odometer_ += static_cast<double>(v_) * dt;
        if (loop_) {
            s_ = std::fmod(s_, static_cast<double>(length_));
            if (s_ < 0.0) s_ += length_;
        } else if (s_ >= length_) {
            // Off the end of an open route: on again from its beginning.
            s_ = 0.0;
            v_ = std::min(v_, plannedSpeedAt(0.0f));
            jumped = true;
        }
    }

    float steer = 0.0f;
    Pose next = poseAt(c, s_, &steer);
    prev_ = jumped ? next : cur_;
    prevSteer_ = jumped ? steer : steer_;
    prevOdometer_ = odometer_ - (jumped ? 0.0 : static_cast<double>(v_) * dt);
    cur_ = next;
    steer_ = steer;
    write(cur_);
    placed_ = true;
}

// Something else moved the car (a teleport, a flip): it goes back to its place on the
// route at once, without easing across from where it was thrown.
bool AiDriver::movedAway() {
    if (!placed_) return false;
    const Transform& t = transform();
    bool moved =
        glm::distance(t.position(), written_.p) > 1e-3f || std::abs(glm::dot(t.rotation(), written_.r)) < 1.0f - 1e-5f;
    if (!moved) return false;
    ++recoveries_;
    prev_ = cur_;
    prevSteer_ = steer_;
    prevOdometer_ = odometer_;
    logInfo("AiDriver on \"{}\": moved off its circuit; back on it at {:.1f} m", gameObject().path(), s_);
    return true;
}

void AiDriver::update() {
    if (!placed_) return;
    movedAway();
    const float a = std::clamp(engine().time().fixedAlpha, 0.0f, 1.0f);
    // Between steps the car is drawn between its last two poses; the next step starts
    // from the exact one again.
    Pose p{glm::mix(prev_.p, cur_.p, a), glm::slerp(prev_.r, cur_.r, a)};
    write(p);
    turnWheels(prevOdometer_ + (odometer_ - prevOdometer_) * a, prevSteer_ + (steer_ - prevSteer_) * a);
}

void AiDriver::findWheels() {
    wheelsFound_ = true;
    wheels_.clear();
    for (Transform* child : transform().children()) {
        const std::string& name = child->gameObject().name();
        if (name.size() < 6 || name.compare(0, 5, "Wheel") != 0) continue;
        if (!std::all_of(name.begin() + 5, name.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) continue;
        Wheel w;
        w.t = child;
        w.base = child->localRotation();
        float r = child->localScale().x * 0.5f;
        w.radius = r > 0.01f ? r : 0.35f;
        w.front = child->localPosition().z > 0.0f;
        wheels_.push_back(w);
    }
}

void AiDriver::turnWheels(double odometer, float steer) {
    for (const Wheel& w : wheels_) {
        Transform* t = w.t.get();
        if (!t) continue;
        float spin =
            static_cast<float>(std::fmod(odometer / static_cast<double>(w.radius), static_cast<double>(kTwoPi)));
        glm::quat q = glm::angleAxis(spin, glm::vec3(1, 0, 0)) * w.base;
        if (w.front) q = glm::angleAxis(steer, glm::vec3(0, 1, 0)) * q;
        t->setLocalRotation(q);
    }
}

} // namespace eng
