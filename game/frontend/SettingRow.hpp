#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>
#include <vector>

namespace eng {
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
} // namespace eng

namespace game {

/// One row of the settings panel: binds a widget to a stored setting ("opt_…"). The row
/// shows the stored value whenever it is enabled, and every change of the widget applies
/// at once and is stored: a slider shows its value while a finger drags it and stores it
/// when the finger lifts (a nudge by key stores at once); a switch stores on or off; a row
/// of choices stores the value of the one picked.
class SettingRow : public eng::Component {
public:
    std::string ms_key;  ///< the setting, e.g. "opt_musicVolume"
    std::string ms_name; ///< for the log: "music volume"
    eng::Ref<eng::Slider> script_slider;
    eng::Ref<eng::Toggle> script_switch;
    std::vector<eng::Ref<eng::Toggle>> script_choices; ///< in a toggle group
    std::vector<int> mi_values;                        ///< the value of each choice
    eng::Ref<eng::Text> mtext_value;                   ///< "80 %", "ON" / "OFF"
    eng::Ref<eng::Image> mImg_switch;                  ///< the switch's track, coloured by its state
    eng::Ref<eng::RectTransform> mt_knob;              ///< the switch's knob, left while off

    /// Shows the stored value (no change is stored).
    void ShowValue();
    /// Stores `value` for this row's setting and applies it.
    void Change(int value);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void reflect(eng::TypeBuilder<SettingRow>& t);

private:
    void show(int value);
    void changed(int value, bool store);
    bool previewing_ = false;
    bool showPending_ = false;
    int previewValue_ = 0;
};

} // namespace game
