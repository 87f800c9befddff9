#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Text.hpp"

#include <string>

namespace eng {

template <class T> class TypeBuilder;

/// Text standing in the world (labels over props, floating numbers). It lies in its
/// object's XY plane, readable from a camera looking along the object's +Z.
class TextMesh : public Component {
public:
    /// Which point of the text block sits at the object's position: the nine points a
    /// widget's text is placed by.
    using Anchor = TextAlignment;
    enum class Alignment { Left = 0, Center = 1, Right = 2 };

    std::string text;
    int fontSize = 48;          ///< glyph resolution; the world size is characterSize
    float characterSize = 0.1f; ///< a line is characterSize * fontSize / 10 world units tall
    Color color = Color::white();
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    float lineSpacing = 1.0f;

    static void reflect(TypeBuilder<TextMesh>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace eng
