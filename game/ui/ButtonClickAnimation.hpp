#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class Image;
}

namespace game {

/// The press effect of an animated button.
class ButtonClickAnimation : public eng::Component {
public:
    eng::Ref<eng::Image> mImg_overlay; ///< optional highlight laid over the button

    static void reflect(eng::TypeBuilder<ButtonClickAnimation>& t);
};

} // namespace game
