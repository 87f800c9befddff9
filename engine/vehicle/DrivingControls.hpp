#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Object.hpp"
#include "engine/ui/UiModule.hpp"

namespace eng {

template <class T> class TypeBuilder;
class Button;
class GameObject;
class HoldButton;
class SteeringWheel;
class VehicleController;

/// The on-screen driving controls of the player's car: a steering wheel or left/right
/// buttons (a switch button flips between them), gas and brake pedals and a handbrake.
/// Every frame they feed the car's controller the way the keyboard does (the stronger of
/// the two wins). They show only while they can act: a player car exists and its
/// control is enabled. The player's switch between wheel and buttons carries over to the
/// controls of later scenes.
class DrivingControls : public Component {
public:
    SteeringMode steeringMode = SteeringMode::Wheel;
    Ref<SteeringWheel> wheel;
    Ref<HoldButton> steerLeft;
    Ref<HoldButton> steerRight;
    Ref<HoldButton> gas;
    Ref<HoldButton> brake;
    Ref<HoldButton> handbrake;
    Ref<Button> switchButton;       ///< flips between wheel and buttons when clicked
    Ref<GameObject> wheelControls;  ///< shown in the wheel mode
    Ref<GameObject> buttonControls; ///< shown in the buttons mode
    /// Shown while the controls can act; the children of this object when left empty.
    Ref<GameObject> controlsRoot;
    /// The car to drive; the player's car when left empty.
    Ref<VehicleController> vehicle;

    static void reflect(TypeBuilder<DrivingControls>& t);

    void switchSteering();
    void setSteeringMode(SteeringMode mode);

    // What the controls ask for now.
    float throttle() const;
    float brakeInput() const;
    float steer() const;
    bool handbrakeHeld() const;
    bool shown() const { return shown_; }

    void start() override;
    void onDisable() override;
    void update() override;

private:
    VehicleController* target() const;
    void show(bool on);
    void applyMode();
    void release();
    bool shown_ = true;
    bool shownKnown_ = false;
    bool handbrakeSent_ = false;
    Ref<VehicleController> fed_; ///< the controller we last wrote to
};

} // namespace eng
