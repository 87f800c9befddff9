// The nine counters live in the saved keys "sv_videoCount".."sv_videoCount9". A counter at
// 0 or below is done: its car was unlocked when it reached 0. Counting a done counter
// again writes nothing and unlocks nothing, so no video pays twice and no counter falls
// below 0.
#include "game/rewards/VehicleVideoManager.hpp"

#include "engine/render/TextMesh.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/rewards/AdManager.hpp"
#include "game/rewards/VehicleVideoButton.hpp"
#include "game/vehicle/CameraHandler.hpp"

namespace game {

namespace {
// Maps a counter number to its static field: 1 gives count, 9 gives count9, anything else nullptr.
// CountVideo dereferences the result unchecked, so it relies on VideoCountKey returning null for
// the same numbers that are out of range here.
int* countField(int n) {
    using V = VehicleVideoManager;
    static int* const kFields[V::kCounters] = {&V::count,  &V::count2, &V::count3, &V::count4, &V::count5,
                                               &V::count6, &V::count7, &V::count8, &V::count9};
    return n >= 1 && n <= V::kCounters ? kFields[n - 1] : nullptr;
}
} // namespace

void VehicleVideoManager::reflect(eng::TypeBuilder<VehicleVideoManager>& t) {
    t.method<&VehicleVideoManager::WatchVideo>("WatchVideo")
        .method<&VehicleVideoManager::RefreshButtons>("RefreshButtons");
}

// The first manager enabled keeps the slot; a second one does not replace it while the first is
// still referenced.
void VehicleVideoManager::onEnable() {
    if (!_instance) _instance = this;
}

// Only the holder clears the slot, so disabling a second manager leaves the registered one in
// place.
void VehicleVideoManager::onDisable() {
    if (_instance.get() == this) _instance.reset();
}

void VehicleVideoManager::start() {
    // The flag is static, so a value left from an earlier showroom would otherwise carry over into
    // this one.
    CarSelectionUIHandler::videounlock = false;
    RefreshButtons();
}

void VehicleVideoManager::videoCountOne() { CountVideo(1); }
void VehicleVideoManager::videoCountTwo() { CountVideo(2); }
void VehicleVideoManager::videoCountThree() { CountVideo(3); }
void VehicleVideoManager::videoCountFour() { CountVideo(4); }
void VehicleVideoManager::videoCountFive() { CountVideo(5); }
void VehicleVideoManager::videoCountSix() { CountVideo(6); }
void VehicleVideoManager::videoCountSeven() { CountVideo(7); }
void VehicleVideoManager::videoCountEight() { CountVideo(8); }
void VehicleVideoManager::videoCountNine() { CountVideo(9); }

// A number without a key reads as 0, which callers treat like a finished counter.
int VehicleVideoManager::Counter(int n) {
    const std::string* key = CarSelectionUIHandler::VideoCountKey(n);
    return key ? eng::prefs().getInt(*key) : 0;
}

// Saves the lowered count first and goes on to the unlock only when it reaches zero. A stored 3
// becomes 2, the label shows 2 and the method returns; a stored 1 becomes 0, the button is hidden
// and the car on display is handed over.
void VehicleVideoManager::CountVideo(int n) {
    const std::string* key = CarSelectionUIHandler::VideoCountKey(n);
    if (!key) {
        eng::logError("no video counter {} (1 to {})", n, kCounters);
        return;
    }
    // May be null: the count is still lowered and saved then, and only the label, the button and
    // the unlock need the screen.
    CarSelectionUIHandler* screen = CarSelectionUIHandler::staticscript.get();
    auto& prefs = eng::prefs();
    const int stored = prefs.getInt(*key);
    if (stored <= 0) {
        eng::logWarning("video counter {} is done already ({}); nothing counted, nothing unlocked", n, stored);
        if (eng::GameObject* button = screen ? screen->WatchVideoButton(n) : nullptr) button->setActive(false);
        return;
    }
    const int now = stored - 1;
    *countField(n) = now;
    prefs.setInt(*key, now);
    if (n == 2) eng::logInfo("countis: video button 2:{}", now);
    if (eng::TextMesh* label = screen ? screen->CountLabel(n) : nullptr) label->text = std::to_string(now);
    if (prefs.getInt(*key) > 0) return;

    if (!screen) {
        eng::logError("video counter {} reached 0 without a showroom to unlock the car", n);
        return;
    }
    if (eng::GameObject* button = screen->WatchVideoButton(n)) button->setActive(false);
    CameraHandler* camera = CameraHandler::staticscript.get();
    if (!camera) {
        eng::logError("video counter {} reached 0 with no car on display", n);
        return;
    }
    // Raised only around this one call, so that later purchases do not run with the flag set. The
    // camera's index is 1-based and BuyVehicle is given a 0-based one: car 3 on display is passed
    // as 2.
    CarSelectionUIHandler::videounlock = true;
    screen->BuyVehicle(camera->mi_carIndex - 1);
    CarSelectionUIHandler::videounlock = false;
}

// Follows the button to its VehicleVideoButton, takes the car set there and searches the camera's
// vehicle array for it. A match at index 2 returns 3; a missing link anywhere on the way returns
// 0.
int VehicleVideoManager::CarOf(int n) const {
    CarSelectionUIHandler* screen = CarSelectionUIHandler::staticscript.get();
    eng::GameObject* button = screen ? screen->WatchVideoButton(n) : nullptr;
    const VehicleVideoButton* tap = button ? button->getComponent<VehicleVideoButton>() : nullptr;
    const CameraHandler* camera = CameraHandler::staticscript.get();
    if (!tap || !tap->mt_car || !camera) return 0;
    const auto& cars = camera->mt_vehicleArray;
    // Bounded by both the array size and CarCount, so entries past the camera's own count are
    // never matched.
    for (std::size_t i = 0; i < cars.size() && static_cast<int>(i) < camera->CarCount(); ++i)
        if (cars[i] == tap->mt_car) return static_cast<int>(i) + 1;
    return 0;
}

void VehicleVideoManager::RefreshButtons() {
    CarSelectionUIHandler* screen = CarSelectionUIHandler::staticscript.get();
    if (!screen) return;
    const std::string owned = screen->ReadVehiclesBought();
    for (int n = 1; n <= kCounters; ++n) {
        eng::GameObject* button = screen->WatchVideoButton(n);
        if (!button) continue;
        const int car = CarOf(n);
        // The bought list has one character per car, '1' meaning owned, so car 3 is judged by
        // owned[2]. Car 0 and a car beyond the end of the list count as not for sale, which hides
        // the button.
        const bool forSale = car >= 1 && static_cast<std::size_t>(car) <= owned.size() &&
                             owned[static_cast<std::size_t>(car - 1)] != '1';
        button->setActive(Counter(n) > 0 && forSale);
    }
}

void VehicleVideoManager::WatchVideo(int n) {
    if (n < 1 || n > kCounters) {
        eng::logError("no watch-video button {} (1 to {})", n, kCounters);
        return;
    }
    // Only while the camera stands at the button's own car: a glide is no time to start a
    // video, and the unlock goes to the car on display.
    const CameraHandler* camera = CameraHandler::staticscript.get();
    if (StaticVariables::enum_MenuState != e_MenuState::CarSelection || !camera || camera->mi_carIndex != CarOf(n)) {
        eng::logInfo("watch-video button {} ignored: its car is not the one on display", n);
        return;
    }
    VideoRewardInt = n;
    CarSelectionUIHandler* screen = CarSelectionUIHandler::staticscript.get();
    // A finished counter asks for no video; the refresh hides the button that was still showing.
    if (Counter(n) <= 0) {
        RefreshButtons();
        return;
    }
    AdManager* ads = AdManager::Instance();
    // The callback captures only the number and works through static members, so it does not need
    // this manager to be alive when the video ends. The screen is looked up again for the same
    // reason.
    const bool playing = ads && ads->RequestRewarded("car video " + std::to_string(n), [n](bool watched) {
        CarSelectionUIHandler* shown = CarSelectionUIHandler::staticscript.get();
        if (!watched) {
            if (shown) shown->ShowMessage("Watch the whole video to count it");
            return;
        }
        CountVideo(n);
        // Read back after counting. At 0 no message is shown from here, since CountVideo has
        // already gone on to the unlock.
        const int left = Counter(n);
        if (shown && left > 0)
            shown->ShowMessage(left == 1 ? std::string("1 more video to unlock this car")
                                         : fmt::format("{} more videos to unlock this car", left));
    });
    // Reached both when there is no AdManager and when it turns the request down.
    if (!playing && screen) screen->ShowMessage(CarSelectionUIHandler::kNoVideoMessage);
}

} // namespace game
