/*
 * Keeps a list of joined toggles and enforces how many may be on. Toggles call in when they join,
 * leave or turn on, and the group answers by switching the others off. Queries skip disabled
 * members and build a new list on each call, so loops over the result do not walk members_ itself.
 */
#include "engine/ui/ToggleGroup.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/ui/Toggle.hpp"

#include <algorithm>

namespace eng {

void ToggleGroup::reflect(TypeBuilder<ToggleGroup>& t) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff).method<&ToggleGroup::setAllTogglesOff>("SetAllTogglesOff");
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : members_)
        if (Toggle* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::firstActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn) return t;
    return nullptr;
}

bool ToggleGroup::anyTogglesOn() const { return firstActiveToggle() != nullptr; }

void ToggleGroup::setAllTogglesOff() {
    const bool keep = allowSwitchOff;
    // Without this, the last toggle to go off would find none on and switch itself back on in
    // set().
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->set(false, true);
    allowSwitchOff = keep;
}

void ToggleGroup::notifyToggleOn(Toggle& on, bool notify) {
    for (Toggle* t : toggles()) {
        if (t == &on || !t->isOn) continue;
        t->isOn = false;
        t->showGraphic();
        if (notify) t->onValueChanged.invoke(Arg{false});
    }
}

// With A, B and C on in joining order, A stays on while B and C go off and report false.
void ToggleGroup::ensureValidState() {
    auto all = toggles();
    if (all.empty()) return;
    auto on = activeToggles();
    if (on.empty()) {
        if (!allowSwitchOff) all.front()->set(true, true);
        return;
    }
    for (std::size_t i = 1; i < on.size(); ++i) on[i]->set(false, true);
}

void ToggleGroup::start() { ensureValidState(); }

void ToggleGroup::onDestroy() {
    // Members that still point here forget the group; one that has since joined another keeps its
    // registration.
    for (auto& r : members_)
        if (Toggle* t = r.get(); t && t->joined_.get() == this) t->joined_.reset();
    members_.clear();
}

void ToggleGroup::add(Toggle& t) {
    // Joining twice changes nothing, so a toggle keeps its first place in the order.
    for (auto& r : members_)
        if (r.get() == &t) return;
    members_.emplace_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
    // Also sweeps out references that no longer hold a toggle.
    std::erase_if(members_, [&](const Ref<Toggle>& r) { return r.get() == &t || !r; });
}

} // namespace eng
