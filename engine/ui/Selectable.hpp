#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Object.hpp"
#include "engine/ui/Image.hpp"

#include <vector>

namespace eng {

template <class T> class TypeBuilder;

enum class SelectableTransition { None = 0, ColorTint = 1 };

/// Shared base of pressable widgets (Button, Toggle): the interactable flag and the tint
/// of the target graphic while normal, pressed or not interactable. A widget is pressed
/// while a finger that went down on it stays on it.
class Selectable : public Component {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    /// The image tinted by the transition; the Image on this object when left empty.
    Ref<Image> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float fadeDuration = 0.1f; ///< seconds of real time for a tint change

    template <class T> static void reflectSelectable(TypeBuilder<T>& t);

    /// interactable, active and enabled, and not locked by a canvas group.
    bool isInteractable() const;
    bool isPressed() const { return !pressedBy_.empty(); }
    /// The tint the target graphic is heading for.
    Color targetTint() const;

    // ---- keyboard and gamepad --------------------------------------------------------
    /// The focus ring sits on this widget and Enter, Space or the pad's A was pressed:
    /// a button clicks, a toggle flips. Nothing by default.
    virtual void onSubmit() {}
    /// Left or right while focused (arrow keys, the pad's D-pad or stick): true when the
    /// widget took it (a slider steps), false to let the focus move on.
    virtual bool onNavigateLeft() { return false; }
    virtual bool onNavigateRight() { return false; }
    /// Whether the focus ring may rest here (interactable by default).
    virtual bool canTakeFocus() const { return isInteractable(); }
    /// The focus ring is on this widget.
    bool hasFocus() const { return focused_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;

protected:
    Image* graphic() const;
    void applyTint(bool instant);

private:
    friend class FocusNavigator;
    bool focused_ = false;
    std::vector<int> pressedBy_; ///< fingers holding this widget down
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float tintT_ = 1.0f;

    Color tintFor(bool on) const; ///< the tint while (not) interactable
    void tintTowards(Image& g, const Color& to, bool instant);
};

template <class T> void Selectable::reflectSelectable(TypeBuilder<T>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("fadeDuration", &Selectable::fadeDuration);
}

} // namespace eng
