#pragma once

#include "engine/reflect/Event.hpp"
#include "engine/scene/Object.hpp"
#include "engine/ui/Selectable.hpp"

namespace eng {

template <class T> class TypeBuilder;
class Image;
class ToggleGroup;

/// An on/off widget; a click flips it. In a group, turning one on turns the others off
/// (each of them reports false first), and the one that is on cannot be clicked off
/// unless the group allows switching off.
class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<ToggleGroup> group;
    /// The check mark: fully visible while on, hidden while off (through its tint alpha).
    Ref<Image> graphic;
    /// Raised with the new value (a bool) whenever isOn changes through setIsOn or a click.
    Event onValueChanged;
    /// Raised (with true) when a click finds the toggle on and it stays on, as the on
    /// toggle of a group that may not be empty does: the player chose it once more.
    Event onReselected;

    static void reflect(TypeBuilder<Toggle>& t);

    /// Changes the value; reports it through onValueChanged when it changed.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    /// Moves this toggle into another group (or none).
    void setGroup(ToggleGroup* g);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPointerClick(const PointerEvent& e) override;
    /// As a click.
    void onSubmit() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic();
    Ref<ToggleGroup> joined_; ///< the group this toggle is registered with
};

} // namespace eng
