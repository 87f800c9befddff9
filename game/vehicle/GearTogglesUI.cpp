#include "game/vehicle/GearTogglesUI.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/level/PlayerManager.hpp"

#include <charconv>

namespace game {

void GearTogglesUI::reflect(eng::TypeBuilder<GearTogglesUI>& t) {
    t.field("GearToggles", &GearTogglesUI::GearToggles)
        .field("Gearval", &GearTogglesUI::Gearval)
        .method<&GearTogglesUI::Call_after_Delay>("Call_after_Delay");
}

void GearTogglesUI::awake() { Instance = this; }

void GearTogglesUI::start() {
    // Every switch of a gear toggle reads the group again, and so does a tap on the gear
    // already chosen: tapping P once more asks for another park check.
    if (eng::ToggleGroup* group = GearToggles.get()) {
        for (eng::Toggle* toggle : group->toggles()) {
            auto reread = [self = eng::Ref<GearTogglesUI>(this)](const eng::Arg& value) {
                const bool* on = std::get_if<bool>(&value);
                if (self && on && *on) self->GetActiveToggle(self->GearToggles.get());
            };
            toggle->onValueChanged.addListener(reread);
            toggle->onReselected.addListener(reread);
        }
    }
    invoke("Call_after_Delay", kFirstApplyDelay);
}

void GearTogglesUI::update() {
    // P parks, R reverses, D drives: each lights its toggle and shifts as a tap does, while
    // a tap could reach it. The car's park detector answers P with its check by itself.
    const eng::Input& in = engine().input();
    const int gear = in.getKeyDown(eng::Key::P)   ? kPark
                     : in.getKeyDown(eng::Key::R) ? kReverse
                     : in.getKeyDown(eng::Key::D) ? kDrive
                                                  : -1;
    if (gear < 0) return;
    eng::Toggle* toggle = ToggleOf(gear);
    if (!toggle || !toggle->isActiveAndEnabled() || !toggle->isInteractable()) return;
    toggle->setIsOnWithoutNotify(true);
    Gearval = gear;
    if (gearCall) gearCall();
}

eng::Toggle* GearTogglesUI::ToggleOf(int gear) const {
    eng::ToggleGroup* group = GearToggles.get();
    if (!group) return nullptr;
    for (eng::Toggle* toggle : group->toggles())
        if (GearOf(toggle->gameObject().name()) == gear) return toggle;
    return nullptr;
}

int GearTogglesUI::GearOf(const std::string& name) {
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    return (ec == std::errc() && ptr == end) ? value : 0; // a name that is no number drives
}

void GearTogglesUI::Call_after_Delay() { GetActiveToggle(GearToggles.get()); }

void GearTogglesUI::ReferenceToGear(GearReference callBack) { gearCall = std::move(callBack); }

void GearTogglesUI::GetActiveToggle(eng::ToggleGroup* group) {
    eng::Toggle* active = group ? group->firstActiveToggle() : nullptr;
    if (!active) return;
    Gearval = GearOf(active->gameObject().name());
    if (Gearval == kPark && PlayerManager::staticscript) PlayerManager::staticscript->ParkCheck();
    if (gearCall) gearCall();
}

} // namespace game
