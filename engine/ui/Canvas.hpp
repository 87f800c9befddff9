#pragma once

#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>

namespace eng {

template <class T> class TypeBuilder;

/// How a canvas turns its units into screen pixels.
enum class CanvasScaleMode {
    ConstantPixelSize = 0,   ///< one unit = `scaleFactor` pixels
    ScaleWithScreenSize = 1, ///< the reference resolution is stretched to the screen
};

/// The root of a screen-space user interface. Everything below it that has a
/// RectTransform is laid out in canvas units (y up) over the whole screen and drawn on top
/// of the 3-D view, canvases in rising `sortOrder`, then in hierarchy order (later siblings
/// and children on top). A canvas nested in another canvas is laid out as a plain rect of
/// its parent.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// With ScaleWithScreenSize: 0 follows the screen width, 1 its height, between them a
    /// logarithmic blend (so 0.5 keeps landscape and portrait layouts comparable).
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f; ///< with ConstantPixelSize
    int sortOrder = 0;

    static void reflect(TypeBuilder<Canvas>& t);

    /// The UI module lays out the canvases it hears of here (final: a canvas that did not
    /// tell it would silently vanish from the screen).
    void onEnable() final;
    void onDisable() final;

    // ---- computed at layout (read by drawing) ----------------------------------------
    /// Pixels per canvas unit for a screen of this size.
    float scaleFor(glm::vec2 screenPixels) const;
    float scale() const { return scale_; }   ///< as of the last layout
    glm::vec2 size() const { return size_; } ///< canvas units, as of the last layout

private:
    friend class UiModule;
    float scale_ = 1.0f;
    glm::vec2 size_{0.0f};
};

} // namespace eng
