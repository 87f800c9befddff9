#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>

#include <string>

namespace eng {

template <class T> class TypeBuilder;

/// A sprite of the atlas standing in the world: a flat picture in its object's XY plane,
/// facing a camera that looks along +Z, tinted by `color` (alpha fades it).
class SpriteRenderer : public Component {
public:
    std::string sprite = "white";
    Color color = Color::white();
    glm::vec2 size{1.0f, 1.0f}; ///< world units before the object's scale
    int sortingOrder = 0;       ///< higher draws later among sprites at equal distance

    static void reflect(TypeBuilder<SpriteRenderer>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace eng
