#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Object.hpp"

#include <vector>

namespace eng {

template <class T> class TypeBuilder;
class Toggle;

/// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`). Toggles
/// join the group named in their `group` field while they are enabled, in that order.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    static void reflect(TypeBuilder<ToggleGroup>& t);

    /// The enabled toggles of this group, in the order they joined.
    std::vector<Toggle*> toggles() const;
    /// Those that are on (at most one after any change).
    std::vector<Toggle*> activeToggles() const;
    Toggle* firstActiveToggle() const;
    bool anyTogglesOn() const;
    /// Turns every toggle off (reporting each), even without allowSwitchOff.
    void setAllTogglesOff();
    /// Turns the others off, each reporting false.
    void notifyToggleOn(Toggle& on, bool notify = true);
    /// Leaves one toggle on when several are, and turns the first on when none is and
    /// switching off is not allowed. Runs before the group's first frame.
    void ensureValidState();

    void start() override;
    void onDestroy() override;

private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);
    std::vector<Ref<Toggle>> members_;
};

} // namespace eng
