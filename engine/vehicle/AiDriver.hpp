#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Rigidbody;
class WaypointCircuit;

/// Drives the car it sits on round a WaypointCircuit, for traffic.
///
/// The car is a kinematic body that the driver moves along the route every physics step,
/// so it is a solid obstacle that shoves other bodies aside but is never pushed, tipped
/// or stopped itself: it cannot leave its route, stall or drift, and the same run always
/// puts it in the same place at the same time. Its speed is `speed` on the straights; it
/// slows ahead of corners so that it takes them at no more than `cornerGrip` sideways
/// acceleration, braking and speeding up at the set rates. The speed is planned from the
/// route alone, so every lap is the same and two cars on one circuit keep the time gap
/// between them. The car points along the route between `lookAhead` metres behind and
/// `lookAhead` metres ahead of it; its front wheels turn toward the route ahead and all
/// wheels (the "Wheel0".. children a CarModel makes) roll with the distance driven.
///
/// A car starts from rest at `startOffset` metres along the circuit and waits there for
/// `startDelay` seconds of game time. Anything that moves it off its route (a teleport,
/// a flip) is undone at the next step: the car goes on from where it was on the route.
/// At the end of an open route it starts again from the beginning. The drawn pose is
/// eased between physics steps; the body itself moves in whole steps.
class AiDriver final : public Component {
public:
    static void reflect(TypeBuilder<AiDriver>& t);

    // ---- scene fields ---------------------------------------------------------------
    Ref<GameObject> circuit;   ///< the object with the WaypointCircuit to follow
    float speed = 8.0f;        ///< m/s on the straights
    float lookAhead = 2.0f;    ///< m; longer smooths sharp corners more
    float cornerGrip = 4.0f;   ///< m/s² sideways at most in corners
    float acceleration = 3.0f; ///< m/s²
    float braking = 5.0f;      ///< m/s²
    float startOffset = 0.0f;  ///< m along the circuit where the car starts
    float startDelay = 0.0f;   ///< s of game time the car waits before it drives off

    // ---- readouts -------------------------------------------------------------------
    /// Where the car is along its circuit (m from the circuit's start).
    float distance() const { return static_cast<float>(s_); }
    /// m/s along the route in the last step.
    float currentSpeed() const { return v_; }
    /// m driven since the start.
    double odometer() const { return odometer_; }
    /// The speed the driver holds at a place of the route once it is under way.
    float plannedSpeedAt(float distance) const;
    /// How many times something moved the car off its route and the driver put it back.
    int recoveries() const { return recoveries_; }
    /// The circuit being followed, or nullptr.
    WaypointCircuit* followedCircuit() const;

    /// Back to the start offset at rest; the start delay counts again.
    void restart();

    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    struct Pose {
        glm::vec3 p{0.0f};
        glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Wheel {
        Ref<Transform> t;
        glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
        float radius = 0.35f;
        bool front = false;
    };

    bool prepare();
    void plan(WaypointCircuit& c);
    Pose poseAt(WaypointCircuit& c, double s, float* steer) const;
    void write(const Pose& pose);
    bool movedAway();
    void findWheels();
    void turnWheels(double odometer, float steer);

    double s_ = 0.0;
    double odometer_ = 0.0, prevOdometer_ = 0.0;
    double waited_ = 0.0;
    float v_ = 0.0f;
    float steer_ = 0.0f, prevSteer_ = 0.0f;
    int recoveries_ = 0;
    bool placed_ = false;
    bool warnedNoCircuit_ = false;
    Pose prev_, cur_, written_;

    // The speed plan: one value every profileStep_ metres from the circuit's start.
    std::vector<float> profile_;
    float profileStep_ = 1.0f;
    float length_ = 0.0f;
    bool loop_ = true;
    std::uint32_t planned_ = 0;
    ObjectId plannedFor_{};
    struct Tuning {
        float speed, lookAhead, cornerGrip, acceleration, braking;
        bool operator==(const Tuning&) const = default;
    };
    Tuning tuning() const { return {speed, lookAhead, cornerGrip, acceleration, braking}; }
    Tuning plannedTuning_{};

    std::vector<Wheel> wheels_;
    bool wheelsFound_ = false;
};

} // namespace eng
