#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <vector>

namespace game {

/// The menu pop-up (the play and garage buttons on their backing): its pieces pop in one
/// after another when it is shown, and leave the same way before it closes.
class MenuPopUpEffects : public eng::Component {
public:
    eng::Ref<eng::GameObject> BG_Panel;                  ///< the pop-up's backing; optional
    std::vector<eng::Ref<eng::GameObject>> PopUpObjects; ///< popped in first to last, out last to first
    std::vector<eng::Ref<eng::GameObject>> MenuButtons;  ///< locked while the pop-up leaves

    /// Waits `_delay`, 0.05 s per pop-up object and 0.35 s more for the backing, then
    /// switches the pop-up off.
    eng::Sequence OnExitAnimation(float _delay);

    static constexpr float kObjectStep = 0.05f;
    static constexpr float kPanelTime = 0.35f;

    void onEnable() override;

    static void reflect(eng::TypeBuilder<MenuPopUpEffects>& t);

private:
    void lockButtons(bool locked);
};

} // namespace game
