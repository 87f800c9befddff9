#include "engine/ui/Canvas.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/ui/UiModule.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortOrder", &Canvas::sortOrder);
}

// The UI module lays out the canvases that are enabled on active objects; it learns of
// them here rather than looking through every object each frame.
void Canvas::onEnable() {
    if (UiModule* ui = engine().module<UiModule>()) ui->canvasEnabled(*this);
}

void Canvas::onDisable() {
    if (UiModule* ui = engine().module<UiModule>()) ui->canvasDisabled(*this);
}

float Canvas::scaleFor(glm::vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // Blend in log space so that doubling one side and halving the other cancels out.
    const float byWidth = std::log2(screen.x / referenceResolution.x);
    const float byHeight = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

} // namespace eng
