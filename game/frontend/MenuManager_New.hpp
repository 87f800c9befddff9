#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Sequence.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The main menu controller the dispatcher calls.
class MenuManager_New : public eng::Component {
public:
    static inline eng::Ref<MenuManager_New> staticscript;
    bool b_about = false;

    eng::Sequence SettingsIn(float _delay);
    void SettingsOut();
    void AboutInfoIn();
    void AboutInfoOut();
    /// Adds coins to the stored balance and refreshes the coin label of the open screen.
    static void AddCoins(int addCoins);

    static void reflect(eng::TypeBuilder<MenuManager_New>& t);
};

} // namespace game
