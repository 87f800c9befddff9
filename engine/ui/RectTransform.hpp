#pragma once

#include "engine/scene/Component.hpp"
#include "engine/ui/Rect.hpp"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <array>

namespace eng {

template <class T> class TypeBuilder;

/// The 2-D layout of a widget, next to its object's Transform. Coordinates are canvas
/// units with y UP inside the parent rect (anchors (0,0) = the parent's bottom-left,
/// (1,1) its top-right). The object's Transform adds a scale (localScale x, y) and a
/// rotation (local euler z, counter-clockwise) about the pivot; its position is unused.
///
/// The UI module computes the screen placement every frame (before input and again
/// before drawing); read it through the accessors below.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f}; ///< pivot relative to the anchors' reference point
    glm::vec2 sizeDelta{100.0f, 100.0f};    ///< size beyond the anchors' span

    static void reflect(TypeBuilder<RectTransform>& t);

    // ---- computed at layout -----------------------------------------------------------
    /// True once this rect has been laid out under an active canvas (and still is).
    bool laidOut() const { return laidOut_; }
    /// Own size in canvas units (before the Transform's scale).
    glm::vec2 size() const { return rectSize_; }
    /// Own rect in local units, relative to the pivot: (-pivot * size, size).
    glm::vec2 localRectMin() const { return rectMin_; }
    /// Local units (y up, relative to the pivot) -> screen pixels (y down, top-left origin).
    const glm::mat3& localToScreen() const { return toScreen_; }
    glm::vec2 localToScreenPoint(glm::vec2 local) const;
    /// The four corners on screen: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> screenCorners() const;
    /// The screen-space bounding box of the corners.
    Rect screenRect() const;
    glm::vec2 screenCenter() const;
    /// Whether a screen pixel falls inside the (scaled, rotated) rect.
    bool containsScreenPoint(glm::vec2 screen) const;
    /// Pixels per local unit along x and y (canvas scale x Transform scale of the chain).
    glm::vec2 screenScale() const;

private:
    friend class UiModule;
    bool laidOut_ = false;
    glm::vec2 rectMin_{0.0f};
    glm::vec2 rectSize_{0.0f};
    glm::mat3 toScreen_{1.0f};
};

} // namespace eng
