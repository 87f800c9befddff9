/*
 * Flips the parking aid setting on a click, then repaints the label and the tinted image from what
 * the setting reads, and repaints on enable too, so a change made while the switch was disabled
 * shows when it returns.
 */
#include "game/ui/ParkingAidSwitch.hpp"

#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ParkingAid.hpp"

namespace game {

void ParkingAidSwitch::reflect(eng::TypeBuilder<ParkingAidSwitch>& t) {
    t.field("mtext_state", &ParkingAidSwitch::mtext_state)
        .field("mImg_state", &ParkingAidSwitch::mImg_state)
        .method<&ParkingAidSwitch::AidClick>("AidClick")
        .method<&ParkingAidSwitch::ShowState>("ShowState");
}

void ParkingAidSwitch::onEnable() { ShowState(); }

void ParkingAidSwitch::AidClick() {
    const bool on = !ParkingAid::IsOn();
    ParkingAid::SetOn(on);
    eng::logInfo("parking aid {}", on ? "on" : "off");
    // Reads the setting back instead of passing `on`, so the click and the enable share one path.
    ShowState();
}

void ParkingAidSwitch::ShowState() {
    const bool on = ParkingAid::IsOn();
    if (eng::Text* t = mtext_state.get()) t->text = on ? "ON" : "OFF";
    if (eng::Image* i = mImg_state.get())
        i->color = on ? eng::Color{0.25f, 0.7f, 0.3f, 1.0f} : eng::Color{0.45f, 0.48f, 0.55f, 1.0f};
}

} // namespace game
