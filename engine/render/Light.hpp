#pragma once

#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

namespace eng {

template <class T> class TypeBuilder;

/// The scene's directional light: it shines along its object's +Z. The first enabled one
/// lights the scene; without any, a soft default light from above is used.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambientColor{0.42f, 0.45f, 0.5f, 1.0f}; ///< added to every lit surface

    static void reflect(TypeBuilder<Light>& t);

    /// The light of the current engine's scene, or nullptr.
    static Light* active();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace eng
