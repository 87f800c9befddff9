#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {

template <class T> class TypeBuilder;

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// A sprite (by atlas name) drawn over its RectTransform. Needs a RectTransform on the
/// same object; without a sprite name it is a plain rectangle of `color`.
class Image : public Component {
public:
    std::string sprite;
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f; ///< 0..1 (values outside are clamped when drawn)
    bool preserveAspect = false;
    bool raycastTarget = true; ///< takes pointer hits

    static void reflect(TypeBuilder<Image>& t);

    // ---- run-time state (not in scene files) -----------------------------------------
    /// Multiplied into `color` when drawn: a button's press tint, a toggle's check alpha.
    Color tint = Color::white();

    /// The colour to draw: color x tint x the alpha of enclosing canvas groups.
    Color drawColor() const;
    float clampedFill() const;
    void setAlpha(float a) { color.a = a; }
};

} // namespace eng
