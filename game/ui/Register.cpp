/*
 * Puts the UI components into the engine's type registry, each under a text name, in a single call
 * that takes the registry and keeps no state of its own.
 */
#include "game/Register.hpp"

#include "game/ui/ButtonClickAnimation.hpp"
#include "game/ui/ControlsLayout.hpp"
#include "game/ui/LevelFailTween.hpp"
#include "game/ui/LevelWinTween.hpp"
#include "game/ui/ParkingAid.hpp"
#include "game/ui/ParkingAidSwitch.hpp"
#include "game/ui/ParkingLinesGlow.hpp"
#include "game/ui/PausePanelTween.hpp"
#include "game/ui/PortraitFieldOfView.hpp"
#include "game/ui/ResumeCountdown.hpp"
#include "game/ui/RotateUI.hpp"
#include "game/ui/ScaleFonts.hpp"
#include "game/ui/SlideUI.hpp"
#include "game/ui/TitleAnimationHandler.hpp"
#include "game/ui/UIHandler.hpp"
#include "game/ui/WinBestTime.hpp"

namespace game {

// Each name is a literal of its own, so renaming a class leaves its registered name unchanged. A
// new UI component needs its include above and a line here. The fields and methods are not listed
// here: the component classes describe those in their own static reflect().
void registerUi(eng::TypeRegistry& types) {
    types.add<UIHandler>("UIHandler");
    types.add<ButtonClickAnimation>("ButtonClickAnimation");
    types.add<SlideUI>("SlideUI");
    types.add<RotateUI>("RotateUI");
    types.add<ScaleFonts>("ScaleFonts");
    types.add<TitleAnimationHandler>("TitleAnimationHandler");
    types.add<LevelWinTween>("LevelWinTween");
    types.add<LevelFailTween>("LevelFailTween");
    types.add<PausePanelTween>("PausePanelTween");
    types.add<ParkingAid>("ParkingAid");
    types.add<ParkingLinesGlow>("ParkingLinesGlow");
    types.add<ParkingAidSwitch>("ParkingAidSwitch");
    types.add<PortraitFieldOfView>("PortraitFieldOfView");
    types.add<WinBestTime>("WinBestTime");
    types.add<ResumeCountdown>("ResumeCountdown");
    types.add<ControlsLayout>("ControlsLayout");
}

} // namespace game
