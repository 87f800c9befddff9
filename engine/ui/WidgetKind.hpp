#pragma once

#include <cstdint>

namespace eng {

class Component;

/// What a component is to the widgets, as bits: the layout and the canvas groups ask it of
/// every component of every widget each frame, so one answer stands for several casts.
enum WidgetKind : std::uint8_t {
    kWidgetRect = 1,
    kWidgetGroup = 2,
    kWidgetImage = 4,
    kWidgetText = 8,
    kWidgetCanvas = 16,
    kWidgetTouchArea = 32,
    kWidgetVisualOnly = 64, ///< a transform, rect, image, text, canvas or canvas group
};

/// The kind bits of the component's dynamic type (a subclass counts as its base).
std::uint8_t widgetKindOf(const Component& c);

} // namespace eng
