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

/// The loss panel's show: the backdrop fades in, the panel and its buttons slide into
/// place and the failure badge pops in; the menu state becomes LevelFail when it has.
/// Also answers the crash pop-up's two buttons: watch a video, and give up.
class LevelFailTween : public eng::Component {
public:
    static inline eng::Ref<LevelFailTween> staticscript;

    eng::Ref<eng::GameObject> mg_fail; ///< rests at zero scale until popped in
    eng::Ref<SlideUI> script_Panel;
    eng::Ref<SlideUI> script_more;
    eng::Ref<SlideUI> script_home;
    eng::Ref<SlideUI> script_retry;
    glm::vec2 mv_Panel{0.0f};
    glm::vec2 mv_more{0.0f};
    glm::vec2 mv_home{0.0f};
    glm::vec2 mv_retry{0.0f};

    void Fade(float _fromvalue, float _toValue);
    void FadeValue(float _value);
    eng::Sequence SlideInPanel(float _delay);
    void PopFbBtn();
    void StateChange();
    void ContinueButtonClicked();
    void CloseButtonClicked();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<LevelFailTween>& t);

private:
    eng::Ref<eng::Image> mImg_alpha;
    eng::TweenId fade_ = 0;
};

} // namespace game
