/*
 * Exposes the image's fields to reflection and derives the colour and fill used for drawing,
 * leaving the stored fields as they were set.
 */
#include "engine/ui/Image.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/ui/CanvasGroup.hpp"

#include <algorithm>

namespace eng {

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("imageType", &Image::type) // "type" names the component in scene files
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget);
}

// Groups fade alpha only: color.a 0.8, tint.a 0.5 and a group alpha of 0.5 give 0.2. Each call
// walks the parents again.
Color Image::drawColor() const {
    const float group = CanvasGroup::alphaOf(gameObject());
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * group};
}

float Image::clampedFill() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

} // namespace eng
