#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {
class Image;
}

namespace game {

/// The press effect of an animated button: a quick swell and springy settle, a flash of
/// the optional highlight laid over it, and the button sound. Presses while the menu state
/// is None (screens in motion) or on a button that is not interactable do nothing.
class ButtonClickAnimation : public eng::Component {
public:
    eng::Ref<eng::Image> _img;         ///< the button's own image, taken before the first frame
    eng::Ref<eng::Image> mImg_overlay; ///< optional highlight laid over the button, normally at alpha 0

    /// Seconds from a press until the button is back at its normal size.
    static constexpr float kSettleEnd = 0.75f;

    void onPointerDown(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;
    /// The overlay's alpha, its colour kept; the update target of the overlay's fades.
    void Fade(float _alpha);

    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<ButtonClickAnimation>& t);

private:
    bool accepts() const;
    void OverlayFlash();
    void killPressTweens();

    // The effect removes only its own tweens: a slide the screen runs on the same button
    // must not be cut short by a press.
    eng::TweenId swell_ = 0, settle_ = 0, fadeIn_ = 0, fadeOut_ = 0;
};

} // namespace game
