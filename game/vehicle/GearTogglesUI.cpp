#include "game/vehicle/GearTogglesUI.hpp"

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
    // Every switch of a gear toggle reads the group again.
    if (eng::ToggleGroup* group = GearToggles.get()) {
        for (eng::Toggle* toggle : group->toggles()) {
            toggle->onValueChanged.addListener([self = eng::Ref<GearTogglesUI>(this)](const eng::Arg& value) {
                const bool* on = std::get_if<bool>(&value);
                if (self && on && *on) self->GetActiveToggle(self->GearToggles.get());
            });
        }
    }
    invoke("Call_after_Delay", kFirstApplyDelay);
}

void GearTogglesUI::Call_after_Delay() { GetActiveToggle(GearToggles.get()); }

void GearTogglesUI::ReferenceToGear(GearReference callBack) { gearCall = std::move(callBack); }

void GearTogglesUI::GetActiveToggle(eng::ToggleGroup* group) {
    eng::Toggle* active = group ? group->firstActiveToggle() : nullptr;
    if (!active) return;
    const std::string& name = active->gameObject().name();
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    Gearval = (ec == std::errc() && ptr == end) ? value : 0; // a name that is no number drives
    if (Gearval == kPark && PlayerManager::staticscript) PlayerManager::staticscript->ParkCheck();
    if (gearCall) gearCall();
}

} // namespace game
