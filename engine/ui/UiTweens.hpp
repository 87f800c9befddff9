#pragma once

#include "engine/scene/Color.hpp"
#include "engine/tween/Tween.hpp"

#include <glm/vec2.hpp>

namespace eng {

class CanvasGroup;
class Image;
class RectTransform;
class Text;

// Tweens of widgets, on the current engine's tween module. They target the component, so
// asking or killing by the widget's GameObject finds them too.
namespace tween {

Tween anchorPos(RectTransform& rect, const glm::vec2& end, float duration);
Tween anchorPosX(RectTransform& rect, float end, float duration); ///< y kept
Tween anchorPosY(RectTransform& rect, float end, float duration); ///< x kept
Tween size(RectTransform& rect, const glm::vec2& endSizeDelta, float duration);
Tween color(Image& image, const Color& end, float duration);
Tween color(Text& text, const Color& end, float duration);
Tween alpha(Image& image, float end, float duration); ///< colour kept
Tween alpha(Text& text, float end, float duration);
Tween alpha(CanvasGroup& group, float end, float duration);
Tween fill(Image& image, float end, float duration); ///< fillAmount

} // namespace tween
} // namespace eng
