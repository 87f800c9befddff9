// The car's driving model, run every physics step before the world steps:
// inputs (keyboard merged with on-screen controls, or none when control is off) ->
// gearbox (shift timing, automatic direction changes, up/down shifts by engine speed) ->
// engine torque through the gear to the driven wheels, capped near top speed ->
// brakes, handbrake and rolling resistance -> speed-sensitive steering -> holding still
// on a slope when braked at a standstill.

#include "engine/vehicle/VehicleController.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::vector<VehicleController*> g_all;
constexpr float kTwoPi = 6.28318530717958f;
constexpr float kStandstill = 0.5f; // m/s
} // namespace

void VehicleController::reflect(TypeBuilder<VehicleController>& t) {
    t.field("maxEngineTorque", &VehicleController::maxEngineTorque)
        .field("idleRpm", &VehicleController::idleRpm)
        .field("peakTorqueRpm", &VehicleController::peakTorqueRpm)
        .field("maxRpm", &VehicleController::maxRpm)
        .field("gearRatios", &VehicleController::gearRatios)
        .field("reverseRatio", &VehicleController::reverseRatio)
        .field("finalDrive", &VehicleController::finalDrive)
        .field("shiftTime", &VehicleController::shiftTime)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseTopSpeed", &VehicleController::reverseTopSpeed)
        .field("maxBrakeTorque", &VehicleController::maxBrakeTorque)
        .field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("steerFalloffSpeed", &VehicleController::steerFalloffSpeed)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("reverseDelay", &VehicleController::reverseDelay)
        .field("driveType", &VehicleController::driveType)
        .field("keyboardInput", &VehicleController::keyboardInput)
        .field("controlEnabled", &VehicleController::controlEnabled_)
        .field("semiAutomatic", &VehicleController::semiAutomatic_)
        .field("computerDriven", &VehicleController::computerDriven_)
        .method<&VehicleController::repair>("Repair");
}

const std::vector<VehicleController*>& VehicleController::all() { return g_all; }

VehicleController* VehicleController::player() {
    for (auto* v : g_all)
        if (!v->computerDriven_) return v;
    return nullptr;
}

void VehicleController::onEnable() {
    if (std::find(g_all.begin(), g_all.end(), this) == g_all.end()) g_all.push_back(this);
    gatherWheels();
}

void VehicleController::onDisable() { g_all.erase(std::remove(g_all.begin(), g_all.end(), this), g_all.end()); }

void VehicleController::start() { gatherWheels(); }

void VehicleController::gatherWheels() {
    body_ = gameObject().getComponent<Rigidbody>();
    wheels_.clear();
    const Transform& t = transform();
    auto found = gameObject().getComponentsInChildren<WheelCollider>(true);
    float mid = 0.0f;
    for (auto* w : found) mid += t.inverseTransformPoint(w->transform().position()).z;
    if (!found.empty()) mid /= static_cast<float>(found.size());
    for (auto* w : found) {
        float z = t.inverseTransformPoint(w->transform().position()).z;
        wheels_.push_back({w, z > mid + 1e-3f});
    }
}

void VehicleController::changeGear(int g) {
    int top = static_cast<int>(gearRatios.size()) - 1;
    g = std::clamp(g, -1, std::max(0, top));
    if (g == targetGear_) return;
    targetGear_ = g;
    shiftLeft_ = std::max(shiftTime, 1e-4f);
}

void VehicleController::setThrottleInput(float v) { uiThrottle_ = std::clamp(v, 0.0f, 1.0f); }
void VehicleController::setBrakeInput(float v) { uiBrake_ = std::clamp(v, 0.0f, 1.0f); }
void VehicleController::setSteerInput(float v) { uiSteer_ = std::clamp(v, -1.0f, 1.0f); }

void VehicleController::repair() { pendingRepair_ = true; }

void VehicleController::applyRepair() {
    pendingRepair_ = false;
    Rigidbody* rb = body_.get();
    Transform& t = transform();
    // Upright with the heading kept.
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    if (glm::length(f) < 1e-3f) {
        glm::vec3 up = t.up();
        f = glm::vec3(up.x, 0.0f, up.z);
        if (glm::length(f) < 1e-3f) f = glm::vec3(0, 0, 1);
    }
    f = glm::normalize(f);
    float yaw = std::atan2(f.x, f.z);
    glm::quat upright = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    if (glm::abs(glm::dot(t.rotation(), upright)) < 0.9999f) {
        bool tipped = glm::dot(t.up(), glm::vec3(0, 1, 0)) < 0.85f;
        glm::vec3 p = t.position() + (tipped ? glm::vec3(0, 0.5f, 0) : glm::vec3(0.0f));
        t.setPositionAndRotation(p, upright);
    }
    if (rb) rb->stop();
    steerAngle_ = 0.0f;
    standstillBrake_ = 0.0f;
    for (auto& w : wheels_) {
        if (!w.wheel) continue;
        w.wheel->setMotorTorque(0.0f);
        w.wheel->setBrakeTorque(maxBrakeTorque);
        w.wheel->setSteerAngle(0.0f);
    }
}

void VehicleController::fixedUpdate() {
    Rigidbody* rb = body_.get();
    if (!rb) {
        gatherWheels();
        rb = body_.get();
        if (!rb) return;
    }
    Engine& e = engine();
    const float dt = e.time().fixedDeltaTime;
    const Transform& t = transform();
    const glm::vec3 fwd = rb->rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 up = rb->rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 vel = rb->velocity();
    speed_ = glm::dot(vel, fwd);
    (void)t;

    if (pendingRepair_ || repairRequested_) {
        applyRepair();
        throttle_ = brake_ = steer_ = 0.0f;
        return;
    }

    // ---- inputs ---------------------------------------------------------------------
    float kThrottle = 0.0f, kBrake = 0.0f, kSteer = 0.0f, kHand = 0.0f;
    if (keyboardInput && !computerDriven_) {
        const Input& in = e.input();
        float v = in.getAxis("Vertical");
        kThrottle = std::max(0.0f, v);
        kBrake = std::max(0.0f, -v);
        kSteer = in.getAxis("Horizontal");
        kHand = in.getKey(Key::Space) ? 1.0f : 0.0f;
    }
    float throttleIn = std::max(kThrottle, uiThrottle_);
    float brakeIn = std::max(kBrake, uiBrake_);
    float steerIn = std::abs(uiSteer_) > std::abs(kSteer) ? uiSteer_ : kSteer;
    float hand = std::max(kHand, std::clamp(handbrakeInput_, 0.0f, 1.0f));
    if (!controlEnabled_) {
        throttleIn = 0.0f;
        brakeIn = 1.0f; // no input reaches the car: it brakes to rest
        steerIn = 0.0f;
    }
    if (!(std::isfinite(throttleIn) && std::isfinite(brakeIn) && std::isfinite(steerIn) && std::isfinite(hand))) {
        throttleIn = steerIn = hand = 0.0f;
        brakeIn = 1.0f;
    }

    // ---- gearbox --------------------------------------------------------------------
    if (shiftLeft_ > 0.0f) {
        shiftLeft_ -= dt;
        if (shiftLeft_ <= 0.0f) {
            shiftLeft_ = 0.0f;
            gear_ = targetGear_;
        }
    }
    const bool standing = std::abs(speed_) < kStandstill;
    if (!semiAutomatic_ && !neutral_ && controlEnabled_) {
        // Automatic: the pedals also choose the direction at a standstill.
        bool wantReverse = targetGear_ >= 0 && brakeIn > 0.1f && throttleIn < 0.1f;
        bool wantForward = targetGear_ < 0 && throttleIn > 0.1f && brakeIn < 0.1f;
        if (standing && (wantReverse || wantForward)) {
            standstillBrake_ += dt;
            if (standstillBrake_ >= reverseDelay) {
                changeGear(wantReverse ? -1 : 0);
                standstillBrake_ = 0.0f;
            }
        } else {
            standstillBrake_ = 0.0f;
        }
    }
    float drive = throttleIn, brk = brakeIn;
    if (gear_ < 0 && !semiAutomatic_) std::swap(drive, brk); // automatic reverse: the brake pedal backs up

    const float radius = [&] {
        for (auto& w : wheels_)
            if (w.wheel) return std::max(0.05f, w.wheel->radius);
        return 0.35f;
    }();
    const float wheelRpm = std::abs(speed_) / (kTwoPi * radius) * 60.0f;
    const int topGear = static_cast<int>(gearRatios.size()) - 1;
    const float ratio = gear_ >= 0 ? (gear_ <= topGear && topGear >= 0 ? gearRatios[static_cast<std::size_t>(gear_)] : 1.0f)
                                   : reverseRatio;
    rpm_ = std::clamp(wheelRpm * ratio * finalDrive, idleRpm, maxRpm);
    if (!shifting() && gear_ >= 0 && targetGear_ >= 0 && !neutral_) {
        if (rpm_ > 0.9f * maxRpm && gear_ < topGear) changeGear(gear_ + 1);
        else if (gear_ > 0 && rpm_ < 0.45f * maxRpm) changeGear(gear_ - 1);
    }

    // ---- engine ---------------------------------------------------------------------
    float x = (rpm_ - peakTorqueRpm) / std::max(1.0f, peakTorqueRpm);
    float curve = std::clamp(1.0f - 0.35f * x * x, 0.3f, 1.0f);
    float wheelTorque = 0.0f;
    if (!neutral_ && !shifting() && drive > 0.0f) {
        float dir = gear_ >= 0 ? 1.0f : -1.0f;
        float cap = gear_ >= 0 ? topSpeed : reverseTopSpeed;
        float along = speed_ * dir; // speed in the driven direction
        float headroom = std::clamp((cap - along) / std::max(0.5f, cap * 0.08f), 0.0f, 1.0f);
        if (rpm_ >= maxRpm && gear_ >= topGear) headroom = 0.0f;
        wheelTorque = dir * drive * maxEngineTorque * curve * ratio * finalDrive * headroom;
    }
    int driven = 0;
    for (auto& w : wheels_) {
        bool d = driveType == DriveType::AllWheelDrive || (driveType == DriveType::FrontWheelDrive) == w.front;
        if (d) ++driven;
    }
    if (driven == 0) driven = 1;

    // ---- brakes and steering --------------------------------------------------------
    float maxAngle = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) *
                                         std::clamp(std::abs(speed_) / std::max(0.1f, steerFalloffSpeed), 0.0f, 1.0f);
    float targetAngle = steerIn * maxAngle;
    float stepAngle = steerSpeed * dt;
    steerAngle_ += std::clamp(targetAngle - steerAngle_, -stepAngle, stepAngle);

    const float footBrake = brk * maxBrakeTorque;
    const bool coasting = drive < 0.02f && brk < 0.02f;
    bool allGrounded = !wheels_.empty();
    for (auto& w : wheels_) {
        WheelCollider* wc = w.wheel.get();
        if (!wc) continue;
        bool isDriven = driveType == DriveType::AllWheelDrive || (driveType == DriveType::FrontWheelDrive) == w.front;
        float brakeT = footBrake;
        if (!w.front) brakeT = std::max(brakeT, hand * handbrakeTorque);
        if (coasting && brakeT <= 0.0f) brakeT = rollingResistance;
        float motor = isDriven && brakeT <= rollingResistance ? wheelTorque / static_cast<float>(driven) : 0.0f;
        if (motor != 0.0f) brakeT = 0.0f;
        wc->setMotorTorque(motor);
        wc->setBrakeTorque(brakeT);
        wc->setSteerAngle(w.front ? steerAngle_ : 0.0f);
        allGrounded = allGrounded && wc->isGrounded();
    }

    // ---- holding on a slope ---------------------------------------------------------
    // Brake impulses stop the wheels but the body would creep down a slope between
    // steps; at a standstill with the brakes on, gravity along the ground is cancelled.
    const bool braked = brk > 0.1f || hand > 0.1f;
    if (braked && drive < 0.05f && allGrounded && std::abs(speed_) < 0.3f) {
        glm::vec3 g = Physics::gravity();
        glm::vec3 along = g - glm::dot(g, up) * up;
        rb->addForce(-along, ForceMode::Acceleration);
        glm::vec3 slide = vel - glm::dot(vel, up) * up;
        rb->setVelocity(vel - slide);
    }

    throttle_ = throttleIn;
    brake_ = brakeIn;
    steer_ = steerIn;
}

} // namespace eng
