/*
 * Reads the on-screen pedals, steering and handbrake on each update and writes them to one
 * VehicleController. update() picks the car, lets go of the one in fed_ if it changed or can no
 * longer be driven, shows or hides the controls, then writes the new values. The controller keeps
 * what it was last given, so an input stays in force until release() zeroes it, which onDisable()
 * also calls for. The steering mode decides which widgets steer() reads, and applyMode() makes the
 * visible group match it.
 */
#include "engine/vehicle/DrivingControls.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/SteeringWheel.hpp"
#include "engine/ui/UiModule.hpp"
#include "engine/vehicle/VehicleController.hpp"

#include <algorithm>

namespace eng {

void DrivingControls::reflect(TypeBuilder<DrivingControls>& t) {
    t.field("steeringMode", &DrivingControls::steeringMode)
        .field("wheel", &DrivingControls::wheel)
        .field("steerLeft", &DrivingControls::steerLeft)
        .field("steerRight", &DrivingControls::steerRight)
        .field("gas", &DrivingControls::gas)
        .field("brake", &DrivingControls::brake)
        .field("handbrake", &DrivingControls::handbrake)
        .field("switchButton", &DrivingControls::switchButton)
        .field("wheelControls", &DrivingControls::wheelControls)
        .field("buttonControls", &DrivingControls::buttonControls)
        .field("controlsRoot", &DrivingControls::controlsRoot)
        .field("vehicle", &DrivingControls::vehicle)
        .method<&DrivingControls::switchSteering>("SwitchSteering");
}

float DrivingControls::throttle() const { return gas ? gas->value() : 0.0f; }
float DrivingControls::brakeInput() const { return brake ? brake->value() : 0.0f; }
bool DrivingControls::handbrakeHeld() const { return handbrake && handbrake->held(); }

// In the buttons mode the two sides cancel out: left 1 and right 1 give 0, left 0.4 alone gives
// -0.4.
float DrivingControls::steer() const {
    if (steeringMode == SteeringMode::Wheel) return wheel ? wheel->steer() : 0.0f;
    const float left = steerLeft ? steerLeft->value() : 0.0f;
    const float right = steerRight ? steerRight->value() : 0.0f;
    return std::clamp(right - left, -1.0f, 1.0f);
}

void DrivingControls::switchSteering() {
    setSteeringMode(steeringMode == SteeringMode::Wheel ? SteeringMode::Buttons : SteeringMode::Wheel);
    // The player's pick holds in every later scene too.
    if (UiModule* ui = engine().module<UiModule>()) ui->chosenSteering = steeringMode;
}

// Unlike switchSteering(), this leaves the choice kept in UiModule alone, so controls started
// later do not take it over.
void DrivingControls::setSteeringMode(SteeringMode mode) {
    steeringMode = mode;
    applyMode();
}

void DrivingControls::applyMode() {
    if (GameObject* w = wheelControls.get()) w->setActive(steeringMode == SteeringMode::Wheel);
    if (GameObject* b = buttonControls.get()) b->setActive(steeringMode == SteeringMode::Buttons);
}

void DrivingControls::start() {
    // A choice made earlier with the switch button beats the steeringMode set on this component.
    if (const UiModule* ui = engine().module<UiModule>(); ui && ui->chosenSteering) steeringMode = *ui->chosenSteering;
    applyMode();
    if (Button* b = switchButton.get()) {
        // The listener keeps a Ref and looks it up on each click, so a click that finds these
        // controls gone does nothing.
        Ref<DrivingControls> self(this);
        b->onClick.addListener([self](const Arg&) {
            if (DrivingControls* c = self.get()) c->switchSteering();
        });
    }
}

VehicleController* DrivingControls::target() const {
    if (VehicleController* v = vehicle.get()) return v;
    return VehicleController::player();
}

void DrivingControls::show(bool on) {
    // shown_ starts out true before anything was activated, so shownKnown_ lets the first call
    // through whatever its value.
    if (shownKnown_ && shown_ == on) return;
    shown_ = on;
    shownKnown_ = true;
    if (GameObject* root = controlsRoot.get()) root->setActive(on);
    else
        for (Transform* ch : transform().children()) ch->gameObject().setActive(on);
    // Showing the controls must not bring back the steering of the other mode.
    if (on) applyMode();
}

void DrivingControls::release() {
    VehicleController* v = fed_.get();
    if (!v) return;
    v->setThrottleInput(0.0f);
    v->setBrakeInput(0.0f);
    v->setSteerInput(0.0f);
    // The handbrake is only let off if these controls put it on; the game may hold it.
    if (handbrakeSent_) v->setHandbrakeInput(0.0f);
    handbrakeSent_ = false;
    fed_.reset();
}

void DrivingControls::onDisable() { release(); }

void DrivingControls::update() {
    VehicleController* v = target();
    const bool canAct = v && v->isActiveAndEnabled() && v->controlEnabled() && !v->computerDriven();
    // Must come before fed_ takes the new car: on a change from car A to car B, A gets its zeros
    // here and does not drive on with the last pedals.
    if (fed_.get() != (canAct ? v : nullptr)) release();
    show(canAct);
    if (!canAct) return;
    fed_ = v;
    v->setThrottleInput(throttle());
    v->setBrakeInput(brakeInput());
    v->setSteerInput(steer());
    const bool hb = handbrakeHeld();
    // Sent only when the button changes; a write on every update would overwrite a handbrake value
    // set by the game.
    if (hb != handbrakeSent_) {
        v->setHandbrakeInput(hb ? 1.0f : 0.0f);
        handbrakeSent_ = hb;
    }
}

} // namespace eng
