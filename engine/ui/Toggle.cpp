/*
 * Holds an on/off state, shows it through the graphic's alpha and settles it with the group the
 * toggle has joined. Clicks and setters go through set(), which applies the group's rules before
 * it reports anything. The group field is the wish, while joined_ is the actual registration, made
 * on enabling and dropped on disabling or destruction.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace eng {

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    reflectSelectable(t);
    t.field("isOn", &Toggle::isOn)
        .field("group", &Toggle::group)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .field("onReselected", &Toggle::onReselected)
        .method<&Toggle::setIsOn>("SetIsOn");
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    const bool before = isOn;
    // Written before the group is asked, so anyTogglesOn() below no longer counts this toggle when
    // it is going off.
    isOn = on;
    ToggleGroup* g = joined_.get();
    if (g && g->isActiveAndEnabled()) {
        // The last toggle on in a group that may not be empty stays on.
        if (isOn) g->notifyToggleOn(*this, notify);
        else if (!g->allowSwitchOff && !g->anyTogglesOn()) isOn = true;
    }
    showGraphic();
    // If the group forced the toggle back on, the state equals the earlier one and no event goes
    // out.
    if (notify && isOn != before) onValueChanged.invoke(Arg{isOn});
}

void Toggle::showGraphic() {
    if (Image* img = graphic.get()) img->tint.a = isOn ? 1.0f : 0.0f;
}

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* j = joined_.get()) j->remove(*this);
    joined_.reset();
    group = g;
    if (g && isActiveAndEnabled()) {
        g->add(*this);
        joined_ = g;
        // Unlike joining in onEnable(), an explicit move takes over: the toggles already on in the
        // new group go off.
        if (isOn) g->notifyToggleOn(*this);
    }
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (ToggleGroup* g = group.get()) {
        // A toggle that joins while another one is on does not take over: the one that
        // was on first stays on.
        if (isOn && g->anyTogglesOn()) isOn = false;
        // Joins only after the check above, which would otherwise find this toggle itself.
        g->add(*this);
        joined_ = g;
    }
    showGraphic();
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* j = joined_.get()) j->remove(*this);
    joined_.reset();
}

void Toggle::onDestroy() {
    if (ToggleGroup* j = joined_.get()) j->remove(*this);
    joined_.reset();
}

void Toggle::onPointerClick(const PointerEvent& e) {
    (void)e;
    onSubmit();
}

void Toggle::onSubmit() {
    if (!isInteractable()) return;
    const bool wasOn = isOn;
    set(!isOn, true);
    if (wasOn && isOn) onReselected.invoke(Arg{true});
}

} // namespace eng
