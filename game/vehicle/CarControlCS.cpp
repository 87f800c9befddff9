// Each physics step, in this order: the tyre meshes take their wheels' poses, the speed is
// measured and bled off above a cap, the pedals show in the mobile mode only, the mobile
// or the keyboard input reaches the wheels, and the engine sound follows the gear speeds.
#include "game/vehicle/CarControlCS.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Gui.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/Image.hpp"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

namespace {
// An empty slot, or an image without a hold button, counts as a pedal that is not held, so callers
// need no checks of their own.
bool held(const eng::Ref<eng::Image>& pedal) {
    const eng::Image* img = pedal.get();
    const eng::HoldButton* button = img ? img->gameObject().getComponent<eng::HoldButton>() : nullptr;
    return button && button->held();
}
} // namespace

void CarControlCS::reflect(eng::TypeBuilder<CarControlCS>& t) {
    t.field("wheels", &CarControlCS::wheels)
        .field("tires", &CarControlCS::tires)
        .field("centerOfGravity", &CarControlCS::centerOfGravity)
        .field("gasPedal", &CarControlCS::gasPedal)
        .field("brakePedal", &CarControlCS::brakePedal)
        .field("leftPedal", &CarControlCS::leftPedal)
        .field("rightPedal", &CarControlCS::rightPedal)
        .field("maxTorque", &CarControlCS::maxTorque)
        .field("maxReverseSpeed", &CarControlCS::maxReverseSpeed)
        .field("handBrakeTorque", &CarControlCS::handBrakeTorque)
        .field("maxSteer", &CarControlCS::maxSteer)
        .field("mobileInput", &CarControlCS::mobileInput)
        .field("GearRatio", &CarControlCS::GearRatio)
        .field("throttleInput", &CarControlCS::throttleInput)
        .field("steerInput", &CarControlCS::steerInput)
        .field("reversing", &CarControlCS::reversing)
        .field("currentSpeed", &CarControlCS::currentSpeed)
        .field("maxSpeed", &CarControlCS::maxSpeed)
        .field("gear", &CarControlCS::gear);
}

// With halves going to the even neighbour, 62.5 reads "MPH: 62" and 63.5 reads "MPH: 64". A speed
// that is infinite or not a number reads 0, because converting it to an integer would be
// undefined.
std::string CarControlCS::SpeedReadout(float mph) {
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    const double rounded = std::isfinite(mph) ? std::nearbyint(static_cast<double>(mph)) : 0.0;
    return "MPH: " + std::to_string(static_cast<long long>(rounded));
}

// The number is the index into GearRatio, so the count starts at 0. Reversing only hides it; the
// stored gear stays as it was.
std::string CarControlCS::GearReadout(std::int32_t gear, bool reversing) {
    return reversing ? std::string("Gear: R") : "Gear: " + std::to_string(gear);
}

void CarControlCS::start() {
    struct Pedal {
        eng::Ref<eng::Image>& image;
        const char* name;
    };
    // Each Pedal holds a reference to the member slot, so the assignment below fills gasPedal and
    // the others although the loop copies the struct. An object found by name replaces what the
    // slot held; when none is found, the slot keeps its value.
    for (Pedal p : {Pedal{gasPedal, "GasPedal"}, Pedal{brakePedal, "BrakePedal"}, Pedal{leftPedal, "LeftPedal"},
                    Pedal{rightPedal, "RightPedal"}}) {
        eng::GameObject* g = engine().find(p.name);
        if (g) p.image = g->getComponent<eng::Image>();
        if (!p.image)
            eng::logWarning("CarControlCS on \"{}\": no pedal \"{}\" with an image", gameObject().name(), p.name);
        else if (!p.image->gameObject().getComponent<eng::HoldButton>())
            eng::logWarning("CarControlCS on \"{}\": pedal \"{}\" takes no finger (no hold button)",
                            gameObject().name(), p.name);
    }
    if (auto* body = gameObject().getComponent<eng::Rigidbody>()) body->setCenterOfMass(centerOfGravity);
    else eng::logWarning("CarControlCS on \"{}\": no rigid body to drive", gameObject().name());
    // The negated comparison also catches a value that is not a number. Only the first such gear
    // is reported.
    for (std::size_t k = 1; k < GearRatio.size(); ++k)
        if (!(GearRatio[k] > GearRatio[k - 1])) {
            eng::logWarning("CarControlCS on \"{}\": gear speeds do not rise at gear {}; its pitch is skipped",
                            gameObject().name(), k);
            break;
        }
}

void CarControlCS::update() {
    // The lift of the last finger may fall in a frame without a physics step; the next
    // step still takes the pedals as they are then.
    if (engine().input().touchCount() > 0) touchSinceStep_ = true;
}

// capSpeed has to run before engineSound, which picks the gear from the currentSpeed measured
// there.
void CarControlCS::fixedUpdate() {
    alignTires();
    capSpeed();
    showPedals();
    mobileDrive();
    keyboardDrive();
    engineSound();
}

void CarControlCS::alignTires() {
    // The two lists are paired by index. An entry without a partner, or with an empty slot on
    // either side, is passed over.
    for (std::size_t i = 0; i < wheels.size() && i < tires.size(); ++i) {
        const eng::WheelCollider* wheel = wheels[i].get();
        eng::GameObject* tire = tires[i].get();
        if (!wheel || !tire) continue;
        glm::vec3 position;
        glm::quat rotation;
        wheel->getWorldPose(position, rotation);
        tire->transform().setPositionAndRotation(position, rotation);
    }
}

void CarControlCS::capSpeed() {
    auto* body = gameObject().getComponent<eng::Rigidbody>();
    if (!body) return;
    const glm::vec3 v = body->velocity();
    // This is the length of the whole velocity, so sliding sideways and falling count too. It is
    // measured before any bleeding, so the readout and the gear see the speed from before the cut.
    currentSpeed = glm::length(v) * kMphPerMetrePerSecond;
    const float along = glm::dot(v, transform().forward());
    // The reverse cap looks only at the part of the velocity along the car's forward axis: 50 mph
    // is about 22.35 m/s backwards. Scaling the whole vector slows the car without changing its
    // direction; with a cap of 150, a speed of 160 mph is cut to 158.4 in one step.
    if (currentSpeed > maxSpeed || along * kMphPerMetrePerSecond < -maxReverseSpeed) body->setVelocity(v * kBleed);
    // The small margin keeps a car that is almost at rest from showing as reversing.
    reversing = along < -kReversingSpeed;
}

void CarControlCS::showPedals() {
    // The mode is compared on every step, so switching mobileInput during play shows or hides the
    // pedals, and setActive is called only when the state differs.
    for (const eng::Ref<eng::Image>* pedal : {&gasPedal, &brakePedal, &leftPedal, &rightPedal})
        if (eng::Image* img = pedal->get(); img && img->gameObject().activeSelf() != mobileInput)
            img->gameObject().setActive(mobileInput);
}

void CarControlCS::readPedals() {
    // Opposite pedals held together cancel to 0, for the throttle and the steering alike.
    throttleInput = (held(gasPedal) ? 1 : 0) - (held(brakePedal) ? 1 : 0);
    steerInput = (held(rightPedal) ? 1 : 0) - (held(leftPedal) ? 1 : 0);
}

void CarControlCS::setWheels(float torque, float steer) {
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        eng::WheelCollider* wheel = wheels[i].get();
        if (!wheel) continue;
        // The first two entries of wheels are the steered ones, so the order of the list matters.
        // Motor torque goes to each wheel present.
        if (i < 2) wheel->setSteerAngle(steer);
        wheel->setMotorTorque(torque);
    }
}

void CarControlCS::mobileDrive() {
    if (!mobileInput) return;
    readPedals();
    const bool fingers = engine().input().touchCount() > 0 || touchSinceStep_;
    // Cleared only after it has been read, so a finger lifted between two steps still gets one
    // more step, in which the released pedals reach the wheels as zeros.
    touchSinceStep_ = false;
    if (!fingers) return; // no finger on the screen: the wheels keep their last values
    // The brake pedal works through the motor: held alone it gives -1 times maxTorque, which is
    // -1000 with the default.
    setWheels(maxTorque * static_cast<float>(throttleInput), maxSteer * static_cast<float>(steerInput));
}

void CarControlCS::keyboardDrive() {
    if (mobileInput) return;
    const eng::Input& in = engine().input();
    setWheels(maxTorque * in.getAxis("Vertical"), maxSteer * in.getAxis("Horizontal"));
    // Written on each step, so letting the button go sets the brake torque back to zero.
    const float brake = in.getButton("Jump") ? handBrakeTorque : 0.0f;
    for (const auto& ref : wheels)
        if (eng::WheelCollider* wheel = ref.get()) wheel->setBrakeTorque(brake);
}

void CarControlCS::engineSound() {
    auto* sound = gameObject().getComponent<eng::AudioSource>();
    // Each gear speed already reached overwrites the pitch and gear of the one before, so the last
    // one reached decides. With speeds 20, 40 and 70 at 50 mph, the first pass gives 50 / 20 + 0.8
    // = 3.3 and the second (50 - 20) / 20 + 0.8 = 2.3; 70 ends the loop, leaving gear 1 and pitch
    // 2.3. Below the first gear speed both keep their last values.
    for (std::size_t k = 0; k < GearRatio.size() && GearRatio[k] <= currentSpeed; ++k) {
        const float low = k == 0 ? 0.0f : GearRatio[k - 1];
        const float span = GearRatio[k] - low;
        if (!(span > 0.0f)) continue; // gear speeds that do not rise give no pitch
        // The sound is optional; without an audio source the gear is still updated for the
        // readout.
        if (sound) sound->pitch = (currentSpeed - low) / span + kLowestPitch;
        gear = static_cast<std::int32_t>(k);
    }
}

// Draws the values left by the last physics step. Each label sits 4 to the right of and 6 below
// its box's corner, so the two move together.
void CarControlCS::onGui() {
    eng::gui::box(10, 10, 70, 30);
    eng::gui::label(14, 16, SpeedReadout(currentSpeed), eng::Color::white(), 15.0f);
    eng::gui::box(10, 70, 70, 30);
    eng::gui::label(14, 76, GearReadout(gear, reversing), eng::Color::white(), 15.0f);
}

} // namespace game
