#pragma once

#include "engine/scene/Component.hpp"

namespace eng {

template <class T> class TypeBuilder;

/// An invisible widget that takes pointer hits over its RectTransform, so components on
/// its object get pointer down, up, click and exit (a region for a camera finger, a
/// full-screen blocker). Nothing is drawn.
class TouchArea : public Component {
public:
    bool raycastTarget = true;

    static void reflect(TypeBuilder<TouchArea>& t);
};

} // namespace eng
