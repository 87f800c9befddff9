// The showroom screen. Ownership comes from the saved bought-cars string, one character per
// car. A damaged string (too short or long, unknown characters) is read as sanely as it can
// be and left as stored until a purchase writes it back mended; every car that reads as
// owned stays owned, and characters beyond the showroom's cars are kept. Coins are taken
// only for a car that is not owned yet.
#include "game/frontend/CarSelectionUIHandler.hpp"

#include "engine/render/TextMesh.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/AchievementHandler.hpp"
#include "game/rewards/AdManager.hpp"
#include "game/rewards/VehicleVideoManager.hpp"
#include "game/ui/Notice.hpp"
#include "game/ui/SlideUI.hpp"
#include "game/vehicle/CameraHandler.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// These are also the reflected names of the methods that BarInfo's tweens call. Their order must
// match kHandlers and barTweens_, because one index serves all three.
constexpr const char* kBarNames[3] = {"SpeedBar", "BrakeBar", "HandleBar"};

/// The stored coin total; a negative one reads as 0 (logged) and is left as stored.
int storedCoins() { return SavedProgress::ReadCoins(); }
} // namespace

// Fields are listed under the names scene data uses, and methods under the names they can be
// called by. CostShow and the three bar methods must stay registered with exactly these spellings,
// since the tweens below reach them by string.
void CarSelectionUIHandler::reflect(eng::TypeBuilder<CarSelectionUIHandler>& t) {
    using C = CarSelectionUIHandler;
    t.field("script_Title", &C::script_Title)
        .field("script_back", &C::script_back)
        .field("script_more", &C::script_more)
        .field("script_select", &C::script_select)
        .field("script_carInfoPanel", &C::script_carInfoPanel)
        .field("script_watchVideo", &C::script_watchVideo)
        .field("countText", &C::countText)
        .field("countText1", &C::countText1)
        .field("countText2", &C::countText2)
        .field("countText3", &C::countText3)
        .field("countText4", &C::countText4)
        .field("countText5", &C::countText5)
        .field("countText6", &C::countText6)
        .field("countText7", &C::countText7)
        .field("countText8", &C::countText8)
        .field("watchVideoBtn1", &C::watchVideoBtn1)
        .field("watchVideoBtn2", &C::watchVideoBtn2)
        .field("watchVideoBtn3", &C::watchVideoBtn3)
        .field("watchVideoBtn4", &C::watchVideoBtn4)
        .field("watchVideoBtn5", &C::watchVideoBtn5)
        .field("watchVideoBtn6", &C::watchVideoBtn6)
        .field("watchVideoBtn7", &C::watchVideoBtn7)
        .field("watchVideoBtn8", &C::watchVideoBtn8)
        .field("watchVideoBtn9", &C::watchVideoBtn9)
        .field("mv_titlePosi", &C::mv_titlePosi)
        .field("mv_backPosi", &C::mv_backPosi)
        .field("mv_morePosi", &C::mv_morePosi)
        .field("mv_selectPosi", &C::mv_selectPosi)
        .field("mv_carInfoPanelPosi", &C::mv_carInfoPanelPosi)
        .field("watchVideoPos", &C::watchVideoPos)
        .field("mImg_barSpeed", &C::mImg_barSpeed)
        .field("mImg_barBrake", &C::mImg_barBrake)
        .field("mImg_barHandling", &C::mImg_barHandling)
        .field("mi_costOfCar", &C::mi_costOfCar)
        .field("mtext_carCost", &C::mtext_carCost)
        .field("mtext_playerMoney", &C::mtext_playerMoney)
        .field("mg_buyBtn", &C::mg_buyBtn)
        .field("btn_FB", &C::btn_FB)
        .field("mtext_carName", &C::mtext_carName)
        .field("mg_message", &C::mg_message)
        .field("mtext_message", &C::mtext_message)
        .method<&C::CarCost>("CarCost")
        .method<&C::CarUnlockCheck>("CarUnlockCheck")
        .method<&C::SpeedBar>("SpeedBar")
        .method<&C::BrakeBar>("BrakeBar")
        .method<&C::HandleBar>("HandleBar")
        .method<&C::BuyVehicle>("BuyVehicle")
        .method<&C::UpdateMoneyText>("UpdateMoneyText")
        .method<&C::videocoins>("videocoins")
        .method<&C::CostShow>("CostShow")
        .method<&C::UiAllIn>("UiAllIn")
        .method<&C::fbshareunlock>("fbshareunlock");
}

void CarSelectionUIHandler::onEnable() {
    // The first screen enabled holds the slot; a second one leaves it alone.
    if (!staticscript) staticscript = this;
}

void CarSelectionUIHandler::onDisable() {
    // Only the holder empties the slot, so disabling another copy cannot cut callers off from the
    // active screen.
    if (staticscript.get() == this) staticscript.reset();
}

void CarSelectionUIHandler::start() {
    using SV = StaticVariables;
    auto& prefs = eng::prefs();
    // The key is dereferenced without a test because CountLabel and VideoCountKey accept the same
    // range, 1 to 9: where there is a label there is also a key.
    for (int n = 1; n <= VehicleVideoManager::kCounters; ++n)
        if (eng::TextMesh* label = CountLabel(n)) label->text = std::to_string(prefs.getInt(*VideoCountKey(n)));

    SV::mCurrentScene = e_SCENE_STATE::CarSelection;
    startSequence(UiAllIn(1.0f));
    // CarUnlockCheck works from this copy, not from the preferences. Until it is filled, every
    // index counts as a car that does not exist.
    _stringVehicleBought = ReadVehiclesBought();
    UpdateMoneyText();
    if (SoundManager* sound = SoundManager::staticscript.get()) {
        sound->CarSelectionPage();
        sound->Ambience();
    }
    if (btn_FB) btn_FB->setActive(false);
    if (prefs.getString(SV::isshareFB) == "true") eng::logInfo("fb button false");
    if (mg_message) mg_message->transform().setLocalScale(glm::vec3(0.0f));

    // These checks only report and change nothing; PriceOf applies the rules whenever a price is
    // read. With 8 cars and 7 prices, car 8 gets -1 and cannot be bought with coins.
    const int cars = CarCount();
    if (static_cast<int>(mi_costOfCar.size()) != cars)
        eng::logError("showroom: {} prices for {} cars; a car without a price is not for sale", mi_costOfCar.size(),
                      cars);
    for (std::size_t i = 0; i < mi_costOfCar.size(); ++i)
        if (mi_costOfCar[i] < 0) eng::logError("showroom: price {} of car {} read as 0", mi_costOfCar[i], i + 1);
}

const std::string* CarSelectionUIHandler::VideoCountKey(int n) {
    using SV = StaticVariables;
    // Holds pointers to the key strings, in counter order. The first key carries no number, so
    // counter 1 is sv_videoCount and counter 2 is sv_videoCount2.
    static const std::string* const kKeys[9] = {&SV::sv_videoCount,  &SV::sv_videoCount2, &SV::sv_videoCount3,
                                                &SV::sv_videoCount4, &SV::sv_videoCount5, &SV::sv_videoCount6,
                                                &SV::sv_videoCount7, &SV::sv_videoCount8, &SV::sv_videoCount9};
    return n >= 1 && n <= 9 ? kKeys[n - 1] : nullptr;
}

eng::TextMesh* CarSelectionUIHandler::CountLabel(int n) const {
    // The label names run one behind the counters: counter 1 shows in countText, counter 2 in
    // countText1 and counter 9 in countText8. The buttons in WatchVideoButton carry the counter's
    // own number.
    const eng::Ref<eng::TextMesh>* labels[9] = {&countText,  &countText1, &countText2, &countText3, &countText4,
                                                &countText5, &countText6, &countText7, &countText8};
    return n >= 1 && n <= 9 ? labels[n - 1]->get() : nullptr;
}

eng::GameObject* CarSelectionUIHandler::WatchVideoButton(int n) const {
    const eng::Ref<eng::GameObject>* buttons[9] = {&watchVideoBtn1, &watchVideoBtn2, &watchVideoBtn3,
                                                   &watchVideoBtn4, &watchVideoBtn5, &watchVideoBtn6,
                                                   &watchVideoBtn7, &watchVideoBtn8, &watchVideoBtn9};
    return n >= 1 && n <= 9 ? buttons[n - 1]->get() : nullptr;
}

int CarSelectionUIHandler::CarCount() const {
    // The camera's count wins over the price list, so the length of the ownership string follows
    // the cars on show even when prices are missing.
    if (CameraHandler* cam = CameraHandler::staticscript.get()) return cam->CarCount();
    return static_cast<int>(mi_costOfCar.size());
}

// Builds a clean string of exactly one character per car and stores nothing. With 4 cars, a stored
// "01x" gives "0100" from the characters it has, then "1100" once the starter car is set.
std::string CarSelectionUIHandler::ReadVehiclesBought() const {
    const std::string stored = eng::prefs().getString(StaticVariables::sv_prefVehiclesBought);
    // A negative count is raised to 0 first, since converting it to an unsigned size would ask for
    // an enormous string.
    const auto n = static_cast<std::size_t>(std::max(CarCount(), 0));
    std::string cars(n, '0');
    // Any difference in length counts as mended, a longer string included. The flag only decides
    // whether the warning is logged.
    bool mended = stored.size() != n;
    for (std::size_t i = 0; i < n && i < stored.size(); ++i) {
        if (stored[i] == '1') cars[i] = '1';
        else if (stored[i] != '0') mended = true;
    }
    // The starter car is free and always the player's, so there is always a car to drive.
    if (n > 0 && cars[0] != '1') {
        cars[0] = '1';
        mended = true;
    }
    if (mended) eng::logWarning("bought cars \"{}\" read as \"{}\" for {} cars", stored, cars, n);
    return cars;
}

// A negative price in the list becomes 0, which leaves -1 free to mean just one thing: the list
// has no entry for this car.
int CarSelectionUIHandler::PriceOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mi_costOfCar.size()) return -1;
    return std::max(mi_costOfCar[static_cast<std::size_t>(index)], 0);
}

// Refreshes the name, the buttons and the price for one car. CarUnlockCheck runs first because it
// also switches the buttons; for an owned car the method ends there and the price text is not
// touched.
void CarSelectionUIHandler::CarCost(int index) {
    if (mtext_carName && index >= 0) mtext_carName->text = fmt::format("CAR {} / {}", index + 1, CarCount());
    if (CarUnlockCheck(index)) return;
    if (index < 0 || index >= CarCount()) return;
    const int to = PriceOf(index);
    if (to < 0) {
        eng::logError("showroom: no price for car {} ({} prices)", index + 1, mi_costOfCar.size());
        if (mtext_carCost) mtext_carCost->text = "\u2014";
        return;
    }
    // The figure counts from the previous car's price to this one: with prices 1000 and 2500, car
    // 2 runs from 1000 up to 2500. The first car, or one whose neighbour has no price, starts at
    // 0.
    const int from = index > 0 ? std::max(PriceOf(index - 1), 0) : 0;
    // Without this, a count still running for the last car would write to the same text as the new
    // one.
    eng::tween::kill(costTween_);
    // Shows the starting figure at once, because the tween waits 0.12 s before its first step.
    CostShow(static_cast<float>(from));
    costTween_ = eng::tween::value(*this, static_cast<float>(from), static_cast<float>(to), 0.5f)
                     .setDelay(0.12f)
                     .setEase(eng::Ease::Linear)
                     .onUpdate(*this, "CostShow")
                     .id();
}

// Answers whether the car is owned and sets the select and buy buttons to match, so it is also
// called just to refresh them. An index outside the cached string is logged and treated as not
// owned.
bool CarSelectionUIHandler::CarUnlockCheck(int index) {
    bool owned = false;
    if (index >= 0 && static_cast<std::size_t>(index) < _stringVehicleBought.size())
        owned = _stringVehicleBought[static_cast<std::size_t>(index)] == '1';
    else eng::logError("showroom: no car {} ({} cars)", index + 1, _stringVehicleBought.size());
    eng::GameObject* select = script_select ? &script_select->gameObject() : nullptr;
    if (owned) {
        if (select) select->setActive(true);
        if (mg_buyBtn) mg_buyBtn->setActive(false);
        // The share button is only ever hidden here; the other branch leaves it as it is.
        if (btn_FB) btn_FB->setActive(false);
    } else {
        if (select) select->setActive(false);
        if (mg_buyBtn) mg_buyBtn->setActive(true);
    }
    return owned;
}

void CarSelectionUIHandler::BarInfo(const std::string& funcName, float value) {
    // The name is turned into an index before anything is touched, so an unknown bar stops no
    // tween and moves no fill.
    const auto* it = std::find(std::begin(kBarNames), std::end(kBarNames), funcName);
    if (it == std::end(kBarNames)) {
        eng::logError("showroom: no stat bar \"{}\"", funcName);
        return;
    }
    const auto bar = static_cast<std::size_t>(it - std::begin(kBarNames));
    static constexpr void (CarSelectionUIHandler::*kHandlers[3])(float) = {
        &CarSelectionUIHandler::SpeedBar, &CarSelectionUIHandler::BrakeBar, &CarSelectionUIHandler::HandleBar};
    eng::TweenId& id = barTweens_[bar];
    // Each bar has its own tween id, so restarting one does not disturb the other two.
    eng::tween::kill(id);
    (this->*kHandlers[bar])(0.0f); // empty until the refill starts
    // The tween calls the method named by funcName with the running value. For a target of 0.6,
    // the bar stands at 0.3 halfway through its half second.
    id = eng::tween::value(*this, 0.0f, value, 0.5f)
             .setDelay(0.12f)
             .setEase(eng::Ease::Linear)
             .onUpdate(*this, funcName)
             .id();
}

// Serves both the direct reset in BarInfo and the tween's updates, as do the two methods below. A
// bar without an image is skipped.
void CarSelectionUIHandler::SpeedBar(float value) {
    if (eng::Image* bar = mImg_barSpeed.get()) bar->fillAmount = value;
}

void CarSelectionUIHandler::BrakeBar(float value) {
    if (eng::Image* bar = mImg_barBrake.get()) bar->fillAmount = value;
}

void CarSelectionUIHandler::HandleBar(float value) {
    if (eng::Image* bar = mImg_barHandling.get()) bar->fillAmount = value;
}

// Ends in one of three ways: the car is owned already, it is granted, or it is refused with a
// notice. An index outside the showroom stops here, which is what makes the cars[i] and
// cars.back() reads below valid.
void CarSelectionUIHandler::BuyVehicle(int index) {
    const int n = CarCount();
    if (index < 0 || index >= n) {
        eng::logError("showroom: no car {} to buy ({} cars)", index + 1, n);
        return;
    }
    // Ownership is read again from the preferences, so the decision rests on what is saved now and
    // not on the copy made in start.
    _stringVehicleBought = ReadVehiclesBought();
    std::string cars = _stringVehicleBought;
    const auto i = static_cast<std::size_t>(index);
    const int price = PriceOf(index);
    const int coins = storedCoins();
    auto& prefs = eng::prefs();

    if (cars[i] == '1' && !videounlock) {
        // Already the player's: nothing to pay for.
        eng::logInfo("car {} is owned already", index + 1);
        // Grants the car under videounlock whatever its price, or when there are enough coins. The
        // price >= 0 test matters because -1 would otherwise pass as affordable; a price of 0
        // passes and costs nothing.
        CarUnlockCheck(index);
    } else if (videounlock || (price >= 0 && coins >= price)) {
        cars[i] = '1';
        // Written as read for this showroom, with any characters beyond its cars kept.
        const std::string stored = prefs.getString(StaticVariables::sv_prefVehiclesBought);
        // With 3 cars and "10011" stored, buying index 1 makes cars "110"; the surplus "11" is put
        // back and "11011" is written.
        prefs.setString(StaticVariables::sv_prefVehiclesBought,
                        stored.size() > cars.size() ? cars + stored.substr(cars.size()) : cars);
        eng::logError("count:::{}", index);
        if (videounlock) {
            eng::logInfo("videolock Bool is:::True");
        } else {
            // The branch requires coins >= price, so the new total cannot fall below zero.
            prefs.setInt(StaticVariables::sv_iprefMoneyEarned, coins - price);
        }
        // The cached string is refreshed before CarUnlockCheck, which would otherwise still offer
        // the car for sale.
        _stringVehicleBought = ReadVehiclesBought();
        CarUnlockCheck(index);
        UpdateMoneyText();
        ShowMessage(fmt::format("CAR {} IS YOURS!", index + 1));
        // A car that is the player's needs no more videos.
        if (VehicleVideoManager* videos = VehicleVideoManager::_instance.get()) videos->RefreshButtons();
    } else {
        eng::logInfo("videolock Bool is:::False");
        eng::logInfo("Not Enough Money");
        // A missing price has its own notice, since no number of coins would be enough. Otherwise
        // the shortfall is shown: price 3000 with 1800 coins asks for 1200 more.
        if (price < 0) ShowMessage("This car is not for sale yet");
        else ShowMessage(fmt::format("Not Enough Money \u2014 you need {} more coins", price - coins));
    }

    // Reached after a refusal too, not only after a purchase, so the handler can be told of the
    // same achievement repeatedly. The last character stands for the last car, and no '0' left
    // means all are owned.
    if (AchievementHandler* achievements = AchievementHandler::staticscript.get()) {
        if (cars.back() == '1') achievements->LastCarBought();
        if (cars.find('0') == std::string::npos) achievements->AllCarsBought();
    }
}

void CarSelectionUIHandler::UpdateMoneyText() {
    if (mtext_playerMoney) mtext_playerMoney->text = std::to_string(storedCoins());
}

// Coins for a rewarded video, paid when the video has played to its end and only then.
void CarSelectionUIHandler::videocoins() {
    AdManager* ads = AdManager::Instance();
    // The callback holds a reference to this screen and tests it before use, because the showroom
    // may be gone when the video ends.
    const bool playing =
        ads && ads->RequestRewarded("coins", [self = eng::Ref<CarSelectionUIHandler>(this)](bool watched) {
            if (!watched) {
                if (self) self->ShowMessage("Watch the whole video to earn the coins");
                return;
            }
            // A negative total (a damaged save) counts from 0.
            SavedProgress::AddCoins(kVideoCoins);
            // The coins are already saved at this point; only the label and the notice need the
            // screen, so leaving the showroom does not lose the reward.
            if (self) {
                self->UpdateMoneyText();
                self->ShowMessage(fmt::format("+{} COINS", kVideoCoins));
            }
        });
    // Covers both a missing ad manager and a request that was turned down.
    if (!playing) ShowMessage(kNoVideoMessage);
}

void CarSelectionUIHandler::CostShow(float value) {
    // The tween delivers fractions, so the figure is rounded to whole coins: 1234.6 shows as 1235.
    if (mtext_carCost) mtext_carCost->text = std::to_string(std::lround(value));
}

eng::Sequence CarSelectionUIHandler::UiAllIn(float delay) {
    co_await eng::wait(delay);
    // Skips a panel that is not set and places the rest at depth 0. The after values step from
    // 0.15 for the title to 0.9 for the car information panel.
    auto slide = [](const eng::Ref<SlideUI>& s, const glm::vec2& to, float after) {
        if (SlideUI* ui = s.get()) ui->SetSlideValue(1.0f, after, glm::vec3(to, 0.0f));
    };
    slide(script_Title, mv_titlePosi, 0.15f);
    slide(script_back, mv_backPosi, 0.45f);
    slide(script_watchVideo, watchVideoPos, 0.45f);
    slide(script_more, mv_morePosi, 0.6f);
    slide(script_select, mv_selectPosi, 0.6f);
    slide(script_carInfoPanel, mv_carInfoPanelPosi, 0.9f);
}

void CarSelectionUIHandler::fbshareunlock() {
    // Hidden whether or not the reward is then granted.
    if (btn_FB) btn_FB->setActive(false);
    GrantShareReward();
}

bool CarSelectionUIHandler::GrantShareReward() {
    auto& prefs = eng::prefs();
    if (prefs.getString(StaticVariables::isshareFB) == "true") {
        eng::logInfo("share reward taken already");
        return false;
    }
    // Tested before the reward is marked as taken, so a call without a camera leaves it available
    // for later.
    CameraHandler* cam = CameraHandler::staticscript.get();
    if (!cam) {
        eng::logError("share reward: no car in view");
        return false;
    }
    prefs.setString(StaticVariables::isshareFB, "true");
    // The flag is static and makes BuyVehicle skip payment, so it is set for this one call only.
    // Left on, it would make every later purchase free.
    videounlock = true;
    BuyVehicle(cam->mi_carIndex - 1);
    videounlock = false;
    return true;
}

void CarSelectionUIHandler::ShowMessage(const std::string& text) {
    ShowNotice(mg_message.get(), mtext_message.get(), text);
}

} // namespace game
