#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {

template <class T> class TypeBuilder;

/// Where text sits in its rect.
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label drawn in its RectTransform. "\n" breaks lines; with `wrapping` long lines
/// also break at spaces to fit the rect's width. Font size is in canvas units.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrapping = true;
    float lineSpacing = 1.0f;
    /// Labels let pointer hits through to what lies beneath by default.
    bool raycastTarget = false;

    static void reflect(TypeBuilder<Text>& t);

    /// color x the alpha of enclosing canvas groups.
    Color drawColor() const;
};

} // namespace eng
