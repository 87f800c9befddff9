#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {
class RectTransform;
}

namespace game {

/// Moves its widget where the screens ask: a slide glides the widget from where it stands
/// to a target anchored position. Screens lay their widgets out off screen and slide them in.
class SlideUI : public eng::Component {
public:
    eng::Ref<eng::RectTransform> mRect_this; ///< taken each time the component is enabled
    eng::Ease easeTypeSlide = eng::Ease::OutQuad;
    eng::LoopType looptypeSlide = eng::LoopType::Once;

    /// Glides to `_moveTo` (x, y; z is ignored) over `_time` seconds after `_delay`. A new
    /// slide replaces one still running on the same widget.
    void SetSlideValue(float _time, float _delay, glm::vec3 _moveTo);
    void SlideUICall(float animationTime, float animationDelay, eng::GameObject& UIobject, glm::vec2 _targetPosition);
    /// Places the widget at once.
    void MoveCanvasElement(glm::vec2 position);

    void onEnable() override;

    static void reflect(eng::TypeBuilder<SlideUI>& t);

private:
    void killSlide();
    eng::TweenId slide_ = 0;
};

} // namespace game
