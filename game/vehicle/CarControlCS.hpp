#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Image;
class WheelCollider;
} // namespace eng

namespace game {

/// A simple car controller that drives a body with four wheel colliders directly: motor
/// torque and steering from the keyboard axes, or from four on-screen pedals in the mobile
/// mode, a hand brake, speed caps that bleed velocity off, an engine sound whose pitch
/// follows the gear speeds, and a small speed and gear readout.
///
/// In the mobile mode the pedals set the inputs while a finger holds them (gas +1,
/// brake -1, left -1, right +1); the wheels take them while any finger is on the screen
/// and keep their last values when none is.
class CarControlCS : public eng::Component {
public:
    std::vector<eng::Ref<eng::WheelCollider>> wheels = std::vector<eng::Ref<eng::WheelCollider>>(4);
    std::vector<eng::Ref<eng::GameObject>> tires = std::vector<eng::Ref<eng::GameObject>>(4);
    glm::vec3 centerOfGravity{0.0f};
    eng::Ref<eng::Image> gasPedal, brakePedal, leftPedal, rightPedal;
    float maxTorque = 1000.0f;
    float maxReverseSpeed = 50.0f; ///< mph
    float handBrakeTorque = 500.0f;
    float maxSteer = 25.0f; ///< degrees
    bool mobileInput = false;
    std::vector<float> GearRatio; ///< upper speed of each gear, mph, ascending
    std::int32_t throttleInput = 0;
    std::int32_t steerInput = 0;
    bool reversing = false;
    float currentSpeed = 0.0f; ///< mph
    float maxSpeed = 150.0f;   ///< mph
    std::int32_t gear = 0;

    static constexpr float kMphPerMetrePerSecond = 2.2369363f;
    static constexpr float kBleed = 0.99f;         ///< velocity kept per step over a cap
    static constexpr float kReversingSpeed = 0.1f; ///< m/s backwards
    static constexpr float kLowestPitch = 0.8f;

    /// "MPH: " and the speed to the nearest whole number, halves to the even one.
    static std::string SpeedReadout(float mph);
    /// "Gear: " and the gear, or "Gear: R" while reversing.
    static std::string GearReadout(std::int32_t gear, bool reversing);

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onGui() override;

    static void reflect(eng::TypeBuilder<CarControlCS>& t);

private:
    void alignTires();
    void capSpeed();
    void showPedals();
    void mobileDrive();
    void keyboardDrive();
    void engineSound();
    void readPedals();
    void setWheels(float torque, float steer);

    bool touchSinceStep_ = false; ///< a finger was on the screen in a frame since the last step
};

} // namespace game
