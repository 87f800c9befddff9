#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

#include <string>

namespace eng {
class RectTransform;
}

namespace game {

/// A rotation motion for a widget: turns it about one axis ("x", "y" or "z") to an angle.
/// Nothing in the game asks for one yet.
class RotateUI : public eng::Component {
public:
    eng::Ref<eng::RectTransform> mRect_this; ///< taken each time the component is enabled
    std::string str_axis = "z";
    eng::Ease easeTypeRotate = eng::Ease::Linear;
    eng::LoopType looptypeRotation = eng::LoopType::Once;

    /// Turns the widget about `_axis` from its current angle to `_rotateTo` degrees over
    /// `_time` seconds after `_delay`. A new rotation replaces one still running.
    void SetRotateValue(float _time, float _delay, float _rotateTo, std::string _axis);
    void RotateUICall(float animationTime, float animationDelay, float _rotateTo);
    /// Sets the widget's angle about the chosen axis, the other two kept.
    void RotateCanvasElement(float rotation);

    void onEnable() override;

    static void reflect(eng::TypeBuilder<RotateUI>& t);

private:
    /// 0, 1 or 2 for "x", "y", "z"; -1 for any other name.
    int axisIndex() const;
    eng::TweenId rotate_ = 0;
};

} // namespace game
