/*
 * Each function here builds a widget tween by handing the generic `to` the component, a getter, a
 * setter, an end value and a duration. The lambdas capture nothing and work on the component
 * passed to them, so they hold no reference of their own to the widget.
 */
#include "engine/ui/UiTweens.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace eng::tween {

Tween anchorPos(RectTransform& rect, const glm::vec2& end, float duration) {
    return to<glm::vec2>(
        rect, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, const glm::vec2& v) { r.anchoredPosition = v; }, end, duration);
}

// The setter touches x alone, so a tween of y can run beside it: from (10, 40) with end 100 the
// rect finishes at (100, 40). anchorPos writes both axes and would compete with it.
Tween anchorPosX(RectTransform& rect, float end, float duration) {
    return to<float>(
        rect, [](RectTransform& r) { return r.anchoredPosition.x; },
        [](RectTransform& r, const float& v) { r.anchoredPosition.x = v; }, end, duration);
}

Tween anchorPosY(RectTransform& rect, float end, float duration) {
    return to<float>(
        rect, [](RectTransform& r) { return r.anchoredPosition.y; },
        [](RectTransform& r, const float& v) { r.anchoredPosition.y = v; }, end, duration);
}

// The end is assigned to sizeDelta as given, with no conversion from an on-screen width and
// height.
Tween size(RectTransform& rect, const glm::vec2& endSizeDelta, float duration) {
    return to<glm::vec2>(
        rect, [](RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, const glm::vec2& v) { r.sizeDelta = v; }, endSizeDelta, duration);
}

// Alpha is part of the colour written, so this competes with an alpha tween on the same image.
Tween color(Image& image, const Color& end, float duration) {
    return to<Color>(
        image, [](Image& i) { return i.color; }, [](Image& i, const Color& c) { i.color = c; }, end, duration);
}

Tween color(Text& text, const Color& end, float duration) {
    return to<Color>(
        text, [](Text& t) { return t.color; }, [](Text& t, const Color& c) { t.color = c; }, end, duration);
}

Tween alpha(Image& image, float end, float duration) {
    return to<float>(
        image, [](Image& i) { return i.color.a; }, [](Image& i, const float& a) { i.color.a = a; }, end, duration);
}

Tween alpha(Text& text, float end, float duration) {
    return to<float>(
        text, [](Text& t) { return t.color.a; }, [](Text& t, const float& a) { t.color.a = a; }, end, duration);
}

// Leaves the widgets' own colours alone; nested groups multiply, so 0.5 inside 0.5 draws at 0.25.
Tween alpha(CanvasGroup& group, float end, float duration) {
    return to<float>(
        group, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, const float& a) { g.alpha = a; }, end,
        duration);
}

// The end value is not clamped here.
Tween fill(Image& image, float end, float duration) {
    return to<float>(
        image, [](Image& i) { return i.fillAmount; }, [](Image& i, const float& f) { i.fillAmount = f; }, end,
        duration);
}

} // namespace eng::tween
