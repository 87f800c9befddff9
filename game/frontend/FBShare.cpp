/*
 * A tap opens the share page, sets pending_ and schedules UnlockCar two seconds later, which asks
 * the car selection screen to grant the reward. The stored preference decides whether the target
 * still shows, at start, on a tap and after the grant.
 */
#include "game/frontend/FBShare.hpp"

#include "engine/services/AddressOpener.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"

namespace game {

namespace {
// The flag is kept as text, and only the exact word "true" counts as taken.
bool rewardTaken() { return eng::prefs().getString(StaticVariables::isshareFB) == "true"; }
} // namespace

void FBShare::reflect(eng::TypeBuilder<FBShare>& t) {
    t.field("shareAddress", &FBShare::shareAddress).method<&FBShare::UnlockCar>("UnlockCar");
}

void FBShare::start() {
    if (rewardTaken()) gameObject().setActive(false);
}

void FBShare::onPointerClick(const eng::PointerEvent& e) {
    (void)e;
    Share();
}

void FBShare::onTap() { Share(); }

void FBShare::Share() {
    if (pending_) return; // the reward is on its way already
    if (rewardTaken()) {
        eng::logInfo("share reward taken already");
        gameObject().setActive(false);
        return;
    }
    if (!eng::AddressOpener::open(shareAddress)) eng::logError("share page \"{}\" could not be opened", shareAddress);
    pending_ = true;
    if (CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get())
        ui->ShowMessage("Thanks for sharing! Your free car is on its way");
    invoke(&FBShare::UnlockCar, 2.0f);
}

// Grants the car in view when the two seconds are over, not the one of the tap.
void FBShare::UnlockCar() {
    // Cleared before the grant, so if the reward is still not recorded afterwards the target stays
    // visible and accepts another tap.
    pending_ = false;
    if (CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get()) ui->GrantShareReward();
    if (rewardTaken()) gameObject().setActive(false);
}

} // namespace game
