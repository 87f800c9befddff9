#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {
class CanvasGroup;
class DrivingControls;
class RectTransform;
} // namespace eng

namespace game {

/// On the HUD's driving controls: keeps them as the player's settings say, from the level's
/// start and at once when a setting changes (the pause panel opens the settings too):
/// - the steering (wheel or buttons) and its sensitivity: a sensitive wheel reaches full
///   lock after less turning, sensitive buttons steer round sooner;
/// - the size: each control grows or shrinks about the screen corner it stands in, never
///   past the screen (a narrow portrait screen has no room to grow them);
/// - the opacity of the controls;
/// - the left-handed layout: the pedals and the gear column on the left, the steering on
///   the right (every rect of mt_mirrored swaps sides).
/// A switch of the steering with the HUD's own button is kept as the setting.
class ControlsLayout : public eng::Component {
public:
    eng::Ref<eng::DrivingControls> script_controls;
    std::vector<eng::Ref<eng::RectTransform>> mt_scaled;   ///< sized by the control-size setting
    std::vector<eng::Ref<eng::RectTransform>> mt_mirrored; ///< swap sides in the left-handed layout
    std::vector<eng::Ref<eng::CanvasGroup>> mg_faded;      ///< faded by the opacity setting
    float mf_topReserve = 130.0f; ///< canvas units at the top kept for the HUD's buttons (pause, view)

    void Apply();
    /// The size the controls get: the setting, held back where the screen has no room.
    float AppliedScale() const { return scale_; }

    void awake() override;
    void update() override;

    static void reflect(eng::TypeBuilder<ControlsLayout>& t);

private:
    struct Home {
        eng::Ref<eng::RectTransform> rect;
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, position{0.0f};
        glm::vec3 scale{1.0f};
        bool scaled = false;
        bool mirrored = false;
    };
    Home* home(eng::RectTransform* r);
    float fitScale(float wanted) const;
    void applySteering();
    std::vector<Home> homes_;
    float wheelAngle_ = 0.0f; ///< the wheel's full lock as laid out
    float buttonRamp_ = 0.0f; ///< the steer buttons' ramp as laid out
    int mode_ = -1;           ///< the steering mode last applied
    float scale_ = 1.0f;
    glm::vec2 screen_{0.0f};
    std::uint64_t applied_ = ~std::uint64_t{0};
};

} // namespace game
