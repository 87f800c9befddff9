/*
 * Converts between a widget's local units and screen pixels, using the rect and matrix that
 * UiModule writes as a friend. Corners, centre and bounding box go forward through
 * localToScreenPoint, while the hit test goes back through the inverse matrix. Only the hit test
 * checks laidOut_; the other results mean something only after a layout.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/reflect/TypeRegistry.hpp"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>

namespace eng {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

glm::vec2 RectTransform::localToScreenPoint(glm::vec2 local) const {
    // The third component of 1 lets the matrix's translation apply.
    glm::vec3 p = toScreen_ * glm::vec3(local, 1.0f);
    return {p.x, p.y};
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
    const glm::vec2 lo = rectMin_, hi = rectMin_ + rectSize_;
    return {localToScreenPoint({lo.x, lo.y}), localToScreenPoint({lo.x, hi.y}), localToScreenPoint({hi.x, hi.y}),
            localToScreenPoint({hi.x, lo.y})};
}

Rect RectTransform::screenRect() const {
    auto c = screenCorners();
    glm::vec2 lo = c[0], hi = c[0];
    // Rotation or the y flip can make any corner the extreme one, so all four are compared; a 100
    // by 100 pixel square turned 45 degrees yields a box about 141 wide.
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::screenCenter() const { return localToScreenPoint(rectMin_ + rectSize_ * 0.5f); }

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    if (!laidOut_) return false;
    // A rect scaled to nothing cannot be hit (and cannot be inverted).
    const float det = toScreen_[0][0] * toScreen_[1][1] - toScreen_[1][0] * toScreen_[0][1];
    if (std::abs(det) < 1e-12f) return false;
    // Testing in local space respects rotation, where the bounding box would also accept its empty
    // corners.
    glm::vec3 l = glm::inverse(toScreen_) * glm::vec3(screen, 1.0f);
    const glm::vec2 a = rectMin_, b = rectMin_ + rectSize_;
    // A negative size puts b below a, so the bounds are sorted before comparing.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return l.x >= lo.x && l.x <= hi.x && l.y >= lo.y && l.y <= hi.y;
}

glm::vec2 RectTransform::screenScale() const {
    // The first two columns are the local x and y axes in pixels; their lengths ignore rotation
    // and lose the sign of a mirrored scale.
    return {glm::length(glm::vec2(toScreen_[0])), glm::length(glm::vec2(toScreen_[1]))};
}

} // namespace eng
