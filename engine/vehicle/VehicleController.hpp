#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace eng {

class Rigidbody;
class WheelCollider;

enum class DriveType { FrontWheelDrive = 0, RearWheelDrive = 1, AllWheelDrive = 2 };

/// The driving model of a car: engine, gearbox, brakes and steering on a Rigidbody with
/// WheelColliders below it (wheels ahead of the body's centre steer, the rear ones take
/// the handbrake).
///
/// Input: the keyboard axes (Up/W throttle, Down/S brake, Left/Right/A/D steer, Space
/// handbrake) while `keyboardInput` is on, merged with the values the on-screen controls
/// set (the stronger of the two wins). With control disabled no input reaches the car
/// and it brakes to rest; a computer-driven car ignores the keyboard and takes only the
/// setters.
///
/// Gears: -1 is reverse, 0 and up are forward gears. Forward gears shift up and down by
/// themselves. In the automatic mode (the default) holding the brake at a standstill
/// shifts into reverse, where the brake pedal drives backwards and the throttle brakes,
/// and the throttle at a standstill shifts back to drive. In the semi-automatic mode the
/// direction is the driver's choice through changeGear (a gear selector): the throttle
/// always drives in the selected direction and the brake always brakes. A gear change
/// takes `shiftTime` seconds with the clutch open. In neutral the engine is disconnected
/// and the car coasts.
class VehicleController final : public Component {
public:
    static void reflect(TypeBuilder<VehicleController>& t);

    // ---- tuning (scene fields) ------------------------------------------------------
    float maxEngineTorque = 340.0f; ///< N·m at the peak of the torque curve
    float idleRpm = 900.0f;
    float peakTorqueRpm = 4200.0f;
    float maxRpm = 6800.0f;
    std::vector<float> gearRatios{3.4f, 2.2f, 1.55f, 1.15f, 0.92f};
    float reverseRatio = 3.3f;
    float finalDrive = 3.7f;
    float shiftTime = 0.25f;           ///< s with the clutch open per gear change
    float topSpeed = 24.0f;            ///< m/s forward (about 86 km/h)
    float reverseTopSpeed = 7.0f;      ///< m/s backwards
    float maxBrakeTorque = 2400.0f;    ///< N·m per wheel at full brake
    float handbrakeTorque = 5000.0f;   ///< N·m per rear wheel at full handbrake
    float rollingResistance = 60.0f;   ///< N·m per wheel while coasting
    float maxSteerAngle = 36.0f;       ///< degrees at a standstill
    float highSpeedSteerAngle = 10.0f; ///< degrees at steerFalloffSpeed and above
    float steerFalloffSpeed = 22.0f;   ///< m/s
    float steerSpeed = 140.0f;         ///< degrees per second the wheels turn toward the input
    float reverseDelay = 0.25f;        ///< s of brake held at a standstill before reversing (automatic)
    DriveType driveType = DriveType::RearWheelDrive;
    bool keyboardInput = true;

    // ---- flags the game switches ----------------------------------------------------
    bool controlEnabled() const { return controlEnabled_; }
    void setControlEnabled(bool on) { controlEnabled_ = on; }
    bool neutral() const { return neutral_; }
    void setNeutral(bool on) { neutral_ = on; }
    bool semiAutomatic() const { return semiAutomatic_; }
    void setSemiAutomatic(bool on) { semiAutomatic_ = on; }
    bool computerDriven() const { return computerDriven_; }
    void setComputerDriven(bool on) { computerDriven_ = on; }
    float handbrakeInput() const { return handbrakeInput_; }
    /// 0..1; any value of 1 or more is the full handbrake.
    void setHandbrakeInput(float v) { handbrakeInput_ = v; }
    bool repairRequested() const { return repairRequested_; }
    /// While on, the car is held upright and at rest (wheels, velocities and forces
    /// cleared every step); turning it off lets the car drive again.
    void setRepairRequested(bool on) { repairRequested_ = on; }
    /// One repair now: upright (heading kept), at rest, nothing pending.
    void repair();

    // ---- gears ----------------------------------------------------------------------
    /// The gear in use: -1 reverse, 0.. forward.
    int gear() const { return gear_; }
    /// Asks for a gear (-1 reverse, 0 the first forward gear, ...); out-of-range gears
    /// are clamped. The change takes shiftTime with the clutch open.
    void changeGear(int gear);
    /// The gear being shifted into (equals gear() when not shifting).
    int targetGear() const { return targetGear_; }
    bool shifting() const { return shiftLeft_ > 0.0f; }

    // ---- inputs from on-screen controls or a computer driver -------------------------
    void setThrottleInput(float v); ///< 0..1
    void setBrakeInput(float v);    ///< 0..1
    void setSteerInput(float v);    ///< -1 (left) .. 1 (right)
    /// The inputs in effect in the last step, after merging and the control flag.
    float throttle() const { return throttle_; }
    float brake() const { return brake_; }
    float steer() const { return steer_; }

    // ---- readouts -------------------------------------------------------------------
    /// m/s along the car's forward axis (negative backwards).
    float speed() const { return speed_; }
    float speedKmh() const { return speed_ * 3.6f; }
    float engineRpm() const { return rpm_; }
    bool reversing() const { return speed_ < -0.1f; }

    // ---- the controllers of the running scene ---------------------------------------
    /// Every enabled controller, in the order they were enabled.
    static const std::vector<VehicleController*>& all();
    /// The first enabled controller that the player drives, or nullptr.
    static VehicleController* player();

    void onEnable() override;
    void start() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    void gatherWheels();
    void applyRepair();

    bool controlEnabled_ = true;
    bool neutral_ = false;
    bool semiAutomatic_ = false;
    bool computerDriven_ = false;
    float handbrakeInput_ = 0.0f;
    bool repairRequested_ = false;

    int gear_ = 0;
    int targetGear_ = 0;
    float shiftLeft_ = 0.0f;
    float standstillBrake_ = 0.0f; // time the brake has been held at a standstill
    float uiThrottle_ = 0.0f, uiBrake_ = 0.0f, uiSteer_ = 0.0f;
    float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f;
    float steerAngle_ = 0.0f;
    float speed_ = 0.0f;
    float rpm_ = 0.0f;
    bool pendingRepair_ = false;

    Ref<Rigidbody> body_;
    struct Wheel {
        Ref<WheelCollider> wheel;
        bool front = false;
    };
    std::vector<Wheel> wheels_;

    // ---- one physics step, in this order --------------------------------------------
    struct Pedals {
        float throttle = 0.0f, brake = 0.0f, steer = 0.0f, hand = 0.0f;
    };
    /// The keyboard merged with the on-screen controls, after the control flag.
    Pedals readPedals() const;
    /// Shift timing, the automatic's choice of direction, then up and down shifts by
    /// engine speed (which it updates).
    void runGearbox(const Pedals& in, float dt);
    void chooseDirection(const Pedals& in, float dt);
    void shiftByEngineSpeed();
    /// N·m at the driven wheels together, capped near the top speed.
    float driveTorque(float drive) const;
    void turnSteering(float steerIn, float dt);
    /// Motor, brake and steering for every wheel; true when all of them touch the ground.
    bool driveWheels(float drive, float brk, float hand, float wheelTorque);
    void holdOnSlope(Rigidbody& rb, float drive, float brk, float hand, bool allGrounded);

    bool isDriven(const Wheel& w) const;
    int topGearIndex() const;
    float gearRatio() const; ///< of the gear in use
    float wheelRadius() const;
};

} // namespace eng
