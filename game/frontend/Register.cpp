/*
 * Adds the front end's component types to the type registry, one add per class, with the class
 * name repeated as the registered string. The headers are included because add is instantiated on
 * each class itself, so a new component needs both its include and its line here.
 */
#include "game/Register.hpp"

#include "game/frontend/BackButtonScript.hpp"
#include "game/frontend/CarDisplayHandler.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/frontend/DummyLevelSelection.hpp"
#include "game/frontend/FBShare.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/frontend/MenuButtonSlideHandler.hpp"
#include "game/frontend/MenuManager.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/frontend/MenuPopUpEffects.hpp"
#include "game/frontend/RateAndShare.hpp"
#include "game/frontend/SelectedLevel.hpp"
#include "game/frontend/SettingRow.hpp"
#include "game/frontend/SettingsPanel.hpp"

namespace game {

// The caller owns the registry and this only adds to it. The strings are not derived from the
// template arguments, so a renamed class keeps its old registered name until the string is changed
// too.
void registerFrontend(eng::TypeRegistry& types) {
    // Main menu
    types.add<MenuManager_New>("MenuManager_New");
    types.add<SettingsPanel>("SettingsPanel");
    types.add<SettingRow>("SettingRow");
    types.add<MenuManager>("MenuManager");
    types.add<MenuButtonSlideHandler>("MenuButtonSlideHandler");
    types.add<MenuPopUpEffects>("MenuPopUpEffects");
    // Level selection
    types.add<LevelSelectionManager>("LevelSelectionManager");
    types.add<LevelCarousel>("LevelCarousel");
    types.add<SelectedLevel>("SelectedLevel");
    types.add<DummyLevelSelection>("DummyLevelSelection");
    // Car selection, share and back key
    types.add<CarSelectionUIHandler>("CarSelectionUIHandler");
    types.add<CarDisplayHandler>("CarDisplayHandler");
    types.add<FBShare>("FBShare");
    types.add<RateAndShare>("RateAndShare");
    types.add<BackButtonScript>("BackButtonScript");
}

} // namespace game
