/*
 * Connects one setting, named by ms_key, to a slider, an on/off switch or a set of choice toggles.
 * The widget listeners and Change lead into changed, which stores the value or, during a slider
 * drag, only previews it; then SettingsPanel::Apply runs and show brings the widgets in line. A
 * previewed value waits in previewValue_ until update sees the drag end or onDisable cuts it off,
 * and is stored then. show sets the widgets without notifying, which keeps the listeners from
 * calling changed again.
 */
#include "game/frontend/SettingRow.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/core/Options.hpp"
#include "game/frontend/SettingsPanel.hpp"

#include <cmath>
#include <variant>

namespace game {

namespace {
const eng::Color kOn{0.2f, 0.45f, 0.85f, 1.0f};
const eng::Color kOff{0.62f, 0.65f, 0.7f, 1.0f};
const eng::Color kDark{0.14f, 0.17f, 0.24f, 1.0f};
const eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

int asInt(const eng::Arg& a) {
    // A float is rounded, not cut, so 49.6 becomes 50. An argument that is no float, int or bool
    // counts as 0.
    if (const auto* f = std::get_if<float>(&a)) return static_cast<int>(std::lround(*f));
    if (const auto* i = std::get_if<int>(&a)) return *i;
    if (const auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    return 0;
}
} // namespace

void SettingRow::reflect(eng::TypeBuilder<SettingRow>& t) {
    t.field("ms_key", &SettingRow::ms_key)
        .field("ms_name", &SettingRow::ms_name)
        .field("script_slider", &SettingRow::script_slider)
        .field("script_switch", &SettingRow::script_switch)
        .field("script_choices", &SettingRow::script_choices)
        .field("mi_values", &SettingRow::mi_values)
        .field("mtext_value", &SettingRow::mtext_value)
        .field("mImg_switch", &SettingRow::mImg_switch)
        .field("mt_knob", &SettingRow::mt_knob)
        .method<&SettingRow::ShowValue>("ShowValue")
        .method<&SettingRow::Change>("Change");
}

void SettingRow::awake() {
    // An unknown key is only reported here; ShowValue and changed look it up again and do nothing
    // for it.
    if (!options::find(ms_key)) eng::logError("settings row \"{}\": \"{}\" is no setting", gameObject().path(), ms_key);
    // The listeners hold a Ref instead of `this` and test it before use, as a widget may fire
    // after the row is gone.
    eng::Ref<SettingRow> self(this);
    if (eng::Slider* s = script_slider.get()) {
        s->onValueChanged.addListener([self](const eng::Arg& v) {
            if (SettingRow* row = self.get()) {
                const eng::Slider* slider = row->script_slider.get();
                // A change during a drag is a preview; one that comes without a drag is stored at
                // once.
                row->changed(asInt(v), !(slider && slider->dragging()));
            }
        });
    }
    if (eng::Toggle* t = script_switch.get()) {
        t->onValueChanged.addListener([self](const eng::Arg& v) {
            if (SettingRow* row = self.get()) row->changed(asInt(v), true);
        });
    }
    for (std::size_t i = 0; i < script_choices.size(); ++i) {
        eng::Toggle* t = script_choices[i].get();
        if (!t) continue;
        // A choice without an entry in mi_values stands for its index. show has to use the same
        // rule, or the wrong toggle would light up.
        const int value = i < mi_values.size() ? mi_values[i] : static_cast<int>(i);
        t->onValueChanged.addListener([self, value](const eng::Arg& v) {
            // When the pick moves, the toggle going off may report as well; only the one going on
            // carries the new value.
            if (SettingRow* row = self.get(); row && asInt(v) != 0) row->changed(value, true);
        });
    }
}

// Shown again on the next frame too, when every widget of the row is enabled and in its
// group.
void SettingRow::onEnable() {
    ShowValue();
    showPending_ = true;
}

// A panel closed under a dragging finger keeps the value it was dragged to.
void SettingRow::onDisable() {
    // Storing clears previewing_ inside changed, so a later update does not store the value a
    // second time.
    if (previewing_) changed(previewValue_, true);
}

// A drag ends when its finger lifts: the value it ended on is stored then.
void SettingRow::update() {
    if (showPending_) {
        showPending_ = false;
        ShowValue();
    }
    const eng::Slider* s = script_slider.get();
    // A missing slider counts as a finished drag, so the previewed value still gets stored.
    if (previewing_ && !(s && s->dragging())) {
        previewing_ = false;
        changed(previewValue_, true);
    }
}

void SettingRow::ShowValue() {
    if (options::find(ms_key)) show(options::read(ms_key));
}

void SettingRow::Change(int value) { changed(value, true); }

void SettingRow::changed(int value, bool store) {
    if (!options::find(ms_key)) return;
    int v = value;
    if (store) {
        previewing_ = false;
        // Read before the write, so that only real changes are logged; picking the value already
        // set stays silent.
        const int before = options::read(ms_key);
        // From here on v is what write returned, and the row shows that even if it differs from
        // the value asked for.
        v = options::write(ms_key, value);
        if (v != before) {
            if (script_switch) eng::logInfo("{} {}", ms_name, v != 0 ? "on" : "off");
            else eng::logInfo("{}: {}", ms_name, v);
        }
    } else {
        previewing_ = true;
        // The value asked for is kept for the store at the end of the drag, while the row shows
        // what options::read gives after the preview.
        previewValue_ = value;
        options::preview(ms_key, value);
        v = options::read(ms_key);
    }
    SettingsPanel::Apply(ms_key);
    show(v);
}

void SettingRow::show(int value) {
    // Compared after rounding: a slider dragged to 49.6 for a value of 50 stays where the finger
    // holds it and does not snap.
    if (eng::Slider* s = script_slider.get(); s && static_cast<int>(std::lround(s->value)) != value)
        s->setValueWithoutNotify(static_cast<float>(value));
    if (eng::Toggle* t = script_switch.get()) {
        t->setIsOnWithoutNotify(value != 0);
        if (eng::Image* track = mImg_switch.get()) track->color = value != 0 ? kOn : kOff;
        if (eng::RectTransform* knob = mt_knob.get()) {
            const float side = value != 0 ? 1.0f : 0.0f;
            // When on, anchors and pivot are at 1 and the offset of -4 puts the knob's right edge
            // 4 units inside its parent's right edge; off mirrors this on the left with 0 and +4.
            knob->anchorMin.x = knob->anchorMax.x = knob->pivot.x = side;
            knob->anchoredPosition.x = value != 0 ? -4.0f : 4.0f;
        }
        // "ON" / "OFF" in the part of the track the knob leaves free.
        if (eng::Text* label = mtext_value.get())
            if (auto* r = label->gameObject().getComponent<eng::RectTransform>()) {
                r->anchorMin = {value != 0 ? 0.0f : 0.4f, 0.0f};
                r->anchorMax = {value != 0 ? 0.6f : 1.0f, 1.0f};
            }
    }
    // The picked choice first: a group keeps one toggle on, and one not yet in its group
    // must not find another one on when it joins.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < script_choices.size(); ++i) {
            eng::Toggle* t = script_choices[i].get();
            const int choice = i < mi_values.size() ? mi_values[i] : static_cast<int>(i);
            // Pass 0 lets only the picked choice through and pass 1 only the others. With value 2
            // and choices 1, 2 and 3, toggle 2 goes on first, then 1 and 3 go off.
            if (!t || (choice == value) != (pass == 0)) continue;
            t->setIsOnWithoutNotify(choice == value);
            // The picked choice reads white on its highlight.
            for (eng::Transform* child : t->transform().children())
                if (auto* label = child->gameObject().getComponent<eng::Text>())
                    label->color = choice == value ? kWhite : kDark;
        }
    if (eng::Text* label = mtext_value.get()) {
        // A row without a switch shows its number as a percentage, 50 as "50 %".
        if (script_switch) label->text = value != 0 ? "ON" : "OFF";
        else label->text = std::to_string(value) + " %";
    }
}

} // namespace game
