#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>

namespace game {

class SlideUI;

/// Slides the menu's side buttons (more games, settings) in from off screen and out again.
class MenuButtonSlideHandler : public eng::Component {
public:
    static inline eng::Ref<MenuButtonSlideHandler> staticscript;

    eng::Ref<SlideUI> script_moreGames;
    eng::Ref<SlideUI> script_settings;
    glm::vec2 mv_mgPosi{0.0f};
    glm::vec2 mv_stsPosi{0.0f};
    float mf_animationTime = 0.5f; ///< seconds of a slide in

    /// Where the buttons go when they leave: far off the left edge.
    static constexpr glm::vec2 kOutPosition{-2000.0f, 121.0f};

    void CallMenuButtonSlide(float _mgDelay, float _stsDelay);
    void OutMenuButton(float _mgDelay, float _stsDelay);

    void onEnable() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<MenuButtonSlideHandler>& t);
};

} // namespace game
