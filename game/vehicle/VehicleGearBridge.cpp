/*
 * Carries the selected gear to the cars: onEnable lists the controllers and registers a callback
 * with the selector, and that callback runs ApplyGear, which reads Gearval and sets each car's
 * gear and neutral state.
 */
#include "game/vehicle/VehicleGearBridge.hpp"

#include "engine/vehicle/VehicleController.hpp"
#include "game/vehicle/GearTogglesUI.hpp"

namespace game {

void VehicleGearBridge::reflect(eng::TypeBuilder<VehicleGearBridge>& t) {
    t.method<&VehicleGearBridge::ApplyGear>("ApplyGear");
}

void VehicleGearBridge::registerWithSelector() {
    if (GearTogglesUI* selector = GearTogglesUI::Instance.get())
        selector->ReferenceToGear([self = eng::Ref<VehicleGearBridge>(this)] {
            if (self) self->ApplyGear();
        });
}

void VehicleGearBridge::onEnable() {
    // Refilled from scratch, so enabling again adds no duplicates.
    controllers_.clear();
    for (eng::VehicleController* c : eng::VehicleController::all()) controllers_.emplace_back(c);
    registerWithSelector();
}

// Tries again in case the selector had no Instance yet at onEnable; a repeat merely replaces the
// callback.
void VehicleGearBridge::start() { registerWithSelector(); }

void VehicleGearBridge::ApplyGear() {
    const GearTogglesUI* selector = GearTogglesUI::Instance.get();
    for (const auto& ref : controllers_) {
        eng::VehicleController* car = ref.get();
        if (!car) continue;
        // Comes before the skips, so computer-driven cars get it too.
        car->setSemiAutomatic(true);
        if (car->computerDriven() || !car->controlEnabled() || !selector) continue;
        switch (selector->Gearval) {
        case GearTogglesUI::kDrive:
            car->changeGear(0);
            car->setNeutral(false);
            break;
        case GearTogglesUI::kPark: car->setNeutral(true); break;
        case GearTogglesUI::kReverse:
            car->changeGear(-1);
            car->setNeutral(false);
            break;
        default: break;
        }
    }
}

} // namespace game
