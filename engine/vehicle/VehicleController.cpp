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
// Raw pointers in the order of enabling; onDisable() has to take a controller out before it goes
// away.
std::vector<VehicleController*> g_all;
constexpr float kTwoPi = 6.28318530717958f;
constexpr float kStandstill = 0.5f; // m/s
// A pedal counts as pressed above kPedalPressed (the automatic's direction choice and the
// hold on a slope) and as let go below kPedalIdle (coasting on rolling resistance).
constexpr float kPedalPressed = 0.1f;
constexpr float kPedalIdle = 0.02f;
// Automatic shifts, as shares of maxRpm: up above the first, down below the second.
constexpr float kUpshiftRpmShare = 0.9f;
constexpr float kDownshiftRpmShare = 0.45f;
// The torque curve: a parabola around peakTorqueRpm, never below kMinTorqueShare of the peak.
constexpr float kTorqueFalloff = 0.35f;
constexpr float kMinTorqueShare = 0.3f;
// The drive fades out over this share of the top speed (at least kMinTaper m/s) below it.
constexpr float kTopSpeedTaper = 0.08f;
constexpr float kMinTaper = 0.5f;
// The hold on a slope engages below this throttle and this speed (m/s).
constexpr float kHoldMaxDrive = 0.05f;
constexpr float kHoldMaxSpeed = 0.3f;
constexpr float kMinWheelRadius = 0.05f;     // m
constexpr float kDefaultWheelRadius = 0.35f; // m, for a car without wheels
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

// Whether control is enabled plays no part here: a player's car with control off is still the
// answer, and the search does not move on to the next car.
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

// Gathers again, so a body or wheels added since onEnable() are found too.
void VehicleController::start() { gatherWheels(); }

// Front means ahead of the wheels' mean z in the car's own space: with one wheel at 1.3 and one at
// -1.2 the mean is 0.05, so the first is front. The small margin makes wheels that share one z all
// count as rear.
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
    // The inner max keeps gear 0 valid when gearRatios is empty.
    g = std::clamp(g, -1, std::max(0, top));
    // Asking again for the gear already being shifted into must not restart the countdown.
    if (g == targetGear_) return;
    targetGear_ = g;
    // gear_ changes only when runGearbox() has counted this down, so even a shiftTime of 0 needs a
    // small positive value here.
    shiftLeft_ = std::max(shiftTime, 1e-4f);
}

void VehicleController::setThrottleInput(float v) { uiThrottle_ = std::clamp(v, 0.0f, 1.0f); }
void VehicleController::setBrakeInput(float v) { uiBrake_ = std::clamp(v, 0.0f, 1.0f); }
void VehicleController::setSteerInput(float v) { uiSteer_ = std::clamp(v, -1.0f, 1.0f); }

// Only sets a flag; the car is moved in the next fixedUpdate(), and several calls before it make
// one repair.
void VehicleController::repair() { pendingRepair_ = true; }

void VehicleController::applyRepair() {
    pendingRepair_ = false;
    Rigidbody* rb = body_.get();
    Transform& t = transform();
    // Upright with the heading kept.
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    // With the nose pointing straight up or down the forward axis has no heading, so the roof's
    // direction takes its place, and +z if that fails too.
    if (glm::length(f) < 1e-3f) {
        glm::vec3 up = t.up();
        f = glm::vec3(up.x, 0.0f, up.z);
        if (glm::length(f) < 1e-3f) f = glm::vec3(0, 0, 1);
    }
    f = glm::normalize(f);
    // A yaw of 0 faces +z; a heading of (1, 0, 0) gives 90 degrees.
    float yaw = std::atan2(f.x, f.z);
    glm::quat upright = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    // q and -q are the same rotation, hence the abs. The pose is written only when it is off by
    // more than about 1.6 degrees, so a repair that is held on does not set it again at every
    // step.
    if (glm::abs(glm::dot(t.rotation(), upright)) < 0.9999f) {
        // An up component below 0.85 is a tilt of more than about 32 degrees; such a car is also
        // raised by half a metre to give the wheels room as it turns upright.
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
    // Without a body the search is repeated at each step until one turns up.
    if (!rb) {
        gatherWheels();
        rb = body_.get();
        if (!rb) return;
    }
    const float dt = engine().time().fixedDeltaTime;
    // Comes first because the gearbox, torque, steering and slope hold all work from this step's
    // speed.
    speed_ = glm::dot(rb->velocity(), rb->rotation() * glm::vec3(0, 0, 1));

    if (pendingRepair_ || repairRequested_) {
        applyRepair();
        throttle_ = brake_ = steer_ = 0.0f;
        return;
    }

    const Pedals in = readPedals();
    runGearbox(in, dt);
    float drive = in.throttle, brk = in.brake;
    // Must follow runGearbox(), which needs the pedals as pressed and may change gear_ in this
    // very step. In reverse, a brake pedal at 0.8 with the throttle at 0 becomes drive 0.8 and brk
    // 0.
    if (gear_ < 0 && !semiAutomatic_) std::swap(drive, brk); // automatic reverse: the brake pedal backs up
    const float wheelTorque = driveTorque(drive);
    turnSteering(in.steer, dt);
    const bool allGrounded = driveWheels(drive, brk, in.hand, wheelTorque);
    holdOnSlope(*rb, drive, brk, in.hand, allGrounded);

    // The readouts take the pedals as pressed, before the swap for reverse.
    throttle_ = in.throttle;
    brake_ = in.brake;
    steer_ = in.steer;
}

VehicleController::Pedals VehicleController::readPedals() const {
    float kThrottle = 0.0f, kBrake = 0.0f, kSteer = 0.0f, kHand = 0.0f;
    if (keyboardInput && !computerDriven_) {
        const Input& in = engine().input();
        float v = in.getAxis("Vertical");
        kThrottle = std::max(0.0f, v);
        kBrake = std::max(0.0f, -v);
        kSteer = in.getAxis("Horizontal");
        kHand = in.getKey(Key::Space) ? 1.0f : 0.0f;
    }
    Pedals p;
    p.throttle = std::max(kThrottle, uiThrottle_);
    p.brake = std::max(kBrake, uiBrake_);
    // The larger deflection wins with its sign: -0.6 on screen against 0.4 from the keys steers
    // -0.6. A tie goes to the keyboard.
    p.steer = std::abs(uiSteer_) > std::abs(kSteer) ? uiSteer_ : kSteer;
    // Clamped here because setHandbrakeInput() stores its value unchanged.
    p.hand = std::max(kHand, std::clamp(handbrakeInput_, 0.0f, 1.0f));
    if (!controlEnabled_) {
        p.throttle = 0.0f;
        p.brake = 1.0f; // no input reaches the car: it brakes to rest
        p.steer = 0.0f;
    }
    if (!(std::isfinite(p.throttle) && std::isfinite(p.brake) && std::isfinite(p.steer) && std::isfinite(p.hand))) {
        p.throttle = p.steer = p.hand = 0.0f;
        p.brake = 1.0f;
    }
    return p;
}

void VehicleController::runGearbox(const Pedals& in, float dt) {
    // Counted down first, so a shift that ends in this step is already in gear_ for the decisions
    // below. With steps of 0.02 s, a shiftTime of 0.25 s takes 13 of them.
    if (shiftLeft_ > 0.0f) {
        shiftLeft_ -= dt;
        if (shiftLeft_ <= 0.0f) {
            shiftLeft_ = 0.0f;
            gear_ = targetGear_;
        }
    }
    if (!semiAutomatic_ && !neutral_ && controlEnabled_) chooseDirection(in, dt);
    shiftByEngineSpeed();
}

void VehicleController::chooseDirection(const Pedals& in, float dt) {
    // Automatic: the pedals also choose the direction at a standstill.
    const bool standing = std::abs(speed_) < kStandstill;
    // Tests targetGear_, not gear_, so a change of direction already under way is not asked for
    // again. Pressing both pedals chooses neither direction.
    bool wantReverse = targetGear_ >= 0 && in.brake > kPedalPressed && in.throttle < kPedalPressed;
    bool wantForward = targetGear_ < 0 && in.throttle > kPedalPressed && in.brake < kPedalPressed;
    if (standing && (wantReverse || wantForward)) {
        // Times the throttle held in reverse as well as the brake held in a forward gear. The hold
        // must be unbroken, since any step that fails the test starts it from zero.
        standstillBrake_ += dt;
        if (standstillBrake_ >= reverseDelay) {
            changeGear(wantReverse ? -1 : 0);
            standstillBrake_ = 0.0f;
        }
    } else {
        standstillBrake_ = 0.0f;
    }
}

void VehicleController::shiftByEngineSpeed() {
    // At 20 m/s a wheel of radius 0.35 turns at about 546 rpm; ratio 1.55 and final drive 3.7 make
    // that about 3130 at the engine.
    const float wheelRpm = std::abs(speed_) / (kTwoPi * wheelRadius()) * 60.0f;
    // Engine speed follows road speed alone, so a standing car reads idleRpm. std::clamp requires
    // idleRpm to be no greater than maxRpm.
    rpm_ = std::clamp(wheelRpm * gearRatio() * finalDrive, idleRpm, maxRpm);
    const int topGear = topGearIndex();
    if (!shifting() && gear_ >= 0 && targetGear_ >= 0 && !neutral_) {
        // The gap between the two limits keeps a shift from undoing itself: with the default
        // ratios, going from 3.4 to 2.2 at 6120 rpm lands at 3960, well above the 3060 that would
        // shift back down.
        if (rpm_ > kUpshiftRpmShare * maxRpm && gear_ < topGear) changeGear(gear_ + 1);
        else if (gear_ > 0 && rpm_ < kDownshiftRpmShare * maxRpm) changeGear(gear_ - 1);
    }
}

float VehicleController::driveTorque(float drive) const {
    if (neutral_ || shifting() || drive <= 0.0f) return 0.0f;
    // At 900 rpm with the peak at 4200, x is about -0.79 and the curve gives about 0.78 of the
    // peak torque.
    float x = (rpm_ - peakTorqueRpm) / std::max(1.0f, peakTorqueRpm);
    float curve = std::clamp(1.0f - kTorqueFalloff * x * x, kMinTorqueShare, 1.0f);
    float dir = gear_ >= 0 ? 1.0f : -1.0f;
    // For a cap of 24 m/s the fade spans 1.92 m/s, so at 23.04 half the drive is left. A car
    // rolling against the driven direction has a negative along and keeps full drive.
    float cap = gear_ >= 0 ? topSpeed : reverseTopSpeed;
    float along = speed_ * dir; // speed in the driven direction
    // The drive fades out over the last stretch below the top speed.
    float headroom = std::clamp((cap - along) / std::max(kMinTaper, cap * kTopSpeedTaper), 0.0f, 1.0f);
    // rpm_ is clamped to maxRpm, so reaching it means the limit. Lower gears are spared because
    // their upshift brings the engine speed down.
    if (rpm_ >= maxRpm && gear_ >= topGearIndex()) headroom = 0.0f;
    return dir * drive * maxEngineTorque * curve * gearRatio() * finalDrive * headroom;
}

void VehicleController::turnSteering(float steerIn, float dt) {
    // With the defaults, 11 m/s is halfway to steerFalloffSpeed and allows 23 degrees.
    float maxAngle = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) *
                                         std::clamp(std::abs(speed_) / std::max(0.1f, steerFalloffSpeed), 0.0f, 1.0f);
    float targetAngle = steerIn * maxAngle;
    float stepAngle = steerSpeed * dt;
    // Limits the turn to stepAngle per step, yet lands exactly on the target once it is closer
    // than that.
    steerAngle_ += std::clamp(targetAngle - steerAngle_, -stepAngle, stepAngle);
}

bool VehicleController::driveWheels(float drive, float brk, float hand, float wheelTorque) {
    int driven = 0;
    for (const Wheel& w : wheels_)
        if (isDriven(w)) ++driven;
    // Avoids a division by zero when no wheel is driven.
    if (driven == 0) driven = 1;

    const float footBrake = brk * maxBrakeTorque;
    const bool coasting = drive < kPedalIdle && brk < kPedalIdle;
    // Starts false for a car without wheels, which keeps holdOnSlope() from acting on it.
    bool allGrounded = !wheels_.empty();
    for (const Wheel& w : wheels_) {
        WheelCollider* wc = w.wheel.get();
        if (!wc) continue;
        float brakeT = footBrake;
        // The stronger brake counts, not the sum: half the foot brake gives 1200, the full
        // handbrake 5000, so a rear wheel gets 5000.
        if (!w.front) brakeT = std::max(brakeT, hand * handbrakeTorque);
        if (coasting && brakeT <= 0.0f) brakeT = rollingResistance;
        // A wheel braked harder than rollingResistance gets no motor torque. With the defaults
        // that is a brk above 0.025, which is 60 of 2400.
        float motor = isDriven(w) && brakeT <= rollingResistance ? wheelTorque / static_cast<float>(driven) : 0.0f;
        // Under drive, the light braking that passed the test above is dropped, so motor and brake
        // never work against each other on one wheel.
        if (motor != 0.0f) brakeT = 0.0f;
        wc->setMotorTorque(motor);
        wc->setBrakeTorque(brakeT);
        wc->setSteerAngle(w.front ? steerAngle_ : 0.0f);
        allGrounded = allGrounded && wc->isGrounded();
    }
    return allGrounded;
}

void VehicleController::holdOnSlope(Rigidbody& rb, float drive, float brk, float hand, bool allGrounded) {
    // Brake impulses stop the wheels but the body would creep down a slope between
    // steps; at a standstill with the brakes on, gravity along the ground is cancelled.
    const bool braked = brk > kPedalPressed || hand > kPedalPressed;
    if (!(braked && drive < kHoldMaxDrive && allGrounded && std::abs(speed_) < kHoldMaxSpeed)) return;
    const glm::vec3 up = rb.rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 vel = rb.velocity();
    glm::vec3 g = Physics::gravity();
    // The car's up axis stands in for the ground's normal, as all wheels touch. For gravity of
    // 9.81 on a 10 degree slope, about 1.7 m/s² is left to cancel.
    glm::vec3 along = g - glm::dot(g, up) * up;
    rb.addForce(-along, ForceMode::Acceleration);
    // Takes out only the motion along the ground; movement along the up axis stays, so the car can
    // still settle on its wheels.
    glm::vec3 slide = vel - glm::dot(vel, up) * up;
    rb.setVelocity(vel - slide);
}

bool VehicleController::isDriven(const Wheel& w) const {
    // For the two-wheel types the comparison picks the axle: front-wheel drive matches wheels with
    // front set, rear-wheel drive those without it.
    return driveType == DriveType::AllWheelDrive || (driveType == DriveType::FrontWheelDrive) == w.front;
}

// Gives -1 when gearRatios is empty; callers have to allow for that.
int VehicleController::topGearIndex() const { return static_cast<int>(gearRatios.size()) - 1; }

// reverseRatio is expected to be positive, since driveTorque() adds the sign of the direction
// itself. A gear without an entry falls back to 1.
float VehicleController::gearRatio() const {
    const int topGear = topGearIndex();
    if (gear_ < 0) return reverseRatio;
    return gear_ <= topGear && topGear >= 0 ? gearRatios[static_cast<std::size_t>(gear_)] : 1.0f;
}

// The first wheel still present speaks for all of them. The lower limit keeps the division in
// shiftByEngineSpeed() away from zero.
float VehicleController::wheelRadius() const {
    for (const Wheel& w : wheels_)
        if (w.wheel) return std::max(kMinWheelRadius, w.wheel->radius);
    return kDefaultWheelRadius;
}

} // namespace eng
