#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"
#include "engine/tween/Tween.hpp"

#include <glm/vec2.hpp>

namespace eng {
class Image;
}

namespace game {

class SlideUI;

/// The pause panel's motions: on pause the backdrop fades in, the panel and two buttons
/// slide in and three buttons pop in; on resume the same backwards. The menu state is
/// Pause from the end of the pop-in and Gameplay from the end of the pop-out, which
/// completes even though the panel is switched off before it ends.
class PausePanelTween : public eng::Component {
public:
    static inline eng::Ref<PausePanelTween> staticscript;

    eng::Ref<eng::GameObject> mg_resume; ///< the three popped buttons rest at zero scale
    eng::Ref<eng::GameObject> mg_retry;
    eng::Ref<eng::GameObject> mg_sound;
    eng::Ref<SlideUI> script_Panel;
    eng::Ref<SlideUI> script_more;
    eng::Ref<SlideUI> script_home;
    glm::vec2 mv_Panel{0.0f};
    glm::vec2 mv_more{0.0f};
    glm::vec2 mv_home{0.0f};
    glm::vec2 mv_PanelOut{0.0f};
    glm::vec2 mv_moreOut{0.0f};
    glm::vec2 mv_homeOut{0.0f};

    void Fade(float _fromvalue, float _toValue);
    void FadeValue(float _value);
    eng::Sequence SlideInPanelIn(float _delay);
    void PopBtnIn();
    void StateChange();
    eng::Sequence SlideInPanelOut(float _delay);
    void PopBtnOut();
    void StateChangeOut();
    /// The panel fully shown (or fully gone) now, its motions in flight dropped: a
    /// suspended game has no clock to run them on. Shown also sets the menu state to Pause.
    void ShowAtOnce();
    void HideAtOnce();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<PausePanelTween>& t);

private:
    void popButtons(float to, const char* done, void (PausePanelTween::*doneFn)());
    void snap(bool shown);
    eng::Ref<eng::Image> mImg_alpha;
    eng::TweenId fade_ = 0;
};

} // namespace game
