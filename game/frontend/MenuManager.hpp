#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <glm/vec3.hpp>

namespace game {

class MenuPopUpEffects;
class SlideUI;

/// The menu's start-up show: the title reveal and the bars first, then the pop-up with the
/// play button and the side buttons sliding in.
class MenuManager : public eng::Component {
public:
    static inline eng::Ref<MenuManager> staticscript;

    eng::Ref<MenuPopUpEffects> script_menuUI; ///< the menu pop-up, switched off until shown
    eng::Ref<SlideUI> script_topBar;
    eng::Ref<SlideUI> script_btmBar;
    glm::vec3 mv_topBarSlide{0.0f};
    glm::vec3 mv_btmBarSlide{0.0f};

    /// Seconds from the start of the show until the pop-up appears.
    static constexpr float kPopUpDelay = 1.5f;

    /// Plays the start-up show again.
    void CallMenuUI();
    eng::Sequence MenuIn(float _delay);
    eng::Sequence MenuUIBtn(float _delay);
    void BarIn();
    /// Closes the menu pop-up and sends the side buttons away, after 0.25 s.
    void BarOut();
    void MenuOut();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<MenuManager>& t);
};

} // namespace game
