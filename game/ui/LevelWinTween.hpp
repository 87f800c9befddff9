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

/// The win panel's show: the backdrop fades in, the panel and its buttons slide into
/// place, the like and share buttons pop in and the medals of the stars earned follow.
/// The menu state becomes LevelWin when the share button has popped in.
class LevelWinTween : public eng::Component {
public:
    static inline eng::Ref<LevelWinTween> staticscript;

    eng::Ref<eng::GameObject> mg_bronze; ///< the medals rest inactive at zero scale until popped in
    eng::Ref<eng::GameObject> mg_silver;
    eng::Ref<eng::GameObject> mg_gold;
    eng::Ref<eng::GameObject> mg_fbLike;
    eng::Ref<eng::GameObject> mg_fbShare;
    eng::Ref<SlideUI> script_Panel;
    eng::Ref<SlideUI> script_next;
    eng::Ref<SlideUI> script_home;
    eng::Ref<SlideUI> script_retry;
    glm::vec2 mv_Panel{0.0f};
    glm::vec2 mv_next{0.0f};
    glm::vec2 mv_home{0.0f};
    glm::vec2 mv_retry{0.0f};

    void Fade(float _fromvalue, float _toValue);
    void FadeValue(float _value);
    eng::Sequence SlideInPanel(float _delay);
    eng::Sequence Badge(int _badgeGive, float _delay);
    void PopFbBtn();
    void StateChange();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<LevelWinTween>& t);

private:
    eng::Ref<eng::Image> mImg_alpha;
    eng::TweenId fade_ = 0;
};

} // namespace game
