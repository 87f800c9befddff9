// The showroom screen: prices and ownership of the car in view, buying with coins, the
// achievements of the last car, the one-time share reward, and damaged saved data.
#include "game/frontend/ShowroomFixture.hpp"

#include "engine/reflect/Event.hpp"
#include "engine/render/CarModel.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/frontend/CarDisplayHandler.hpp"
#include "game/frontend/RateAndShare.hpp"
#include "game/rewards/VehicleVideoManager.hpp"
#include "game/ui/SlideUI.hpp"

#include <fstream>
#include <sstream>

namespace {

using game::CarSelectionUIHandler;
using game::FBShare;
using showroomtest::Showroom;

// Tests of the showroom scene that the base fixture loads. Saved ownership and coins go into the
// preferences first, load() then builds the screen from them, goTo() steps the camera to a car,
// and a purchase or reward through ui is checked in the preferences, the texts and the log. Two
// numberings meet here: the camera counts cars from 1, while BuyVehicle and the ownership string
// count from 0, so car 2 is index 1.
class CarSelectionTest : public showroomtest::ShowroomFixture {
protected:
    FBShare& share() { return *obj("UI/Group/Buy/Share").getComponent<FBShare>(); }
    /// Steps to a car and waits for the arrival.
    void goTo(int car) {
        // Steps forward only, so ask for the car in view or a later one; with the car already in
        // view it returns at once.
        while (cam->CarSelected() != car) {
            cam->NextCar();
            arrive();
        }
    }
};

TEST_F(CarSelectionTest, OnAFreshInstallCarOneIsReadyAndCarTwoCountsItsPriceUp) {
    game::SavedProgress::CreateDefaults();
    load();
    arrive();
    EXPECT_TRUE(shown("UI/Group/Select"));
    EXPECT_FALSE(shown("UI/Group/Buy"));
    EXPECT_EQ(text("UI/Group/Buy/Price"), "") << "an owned car shows no price";
    EXPECT_EQ(text("UI/Money"), "0");

    cam->NextCar();
    run(0.62f); // arrived; the count waits 0.12 s
    EXPECT_FALSE(shown("UI/Group/Select"));
    EXPECT_TRUE(shown("UI/Group/Buy"));
    EXPECT_EQ(text("UI/Group/Buy/Price"), "0") << "it counts up from car 1's price";
    // 0.92 s after the step the count is under way, hence the strict bounds; at 1.32 s it has to
    // stand exactly on the price.
    run(0.3f);
    const int mid = std::stoi(text("UI/Group/Buy/Price"));
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1000);
    run(0.4f);
    EXPECT_EQ(text("UI/Group/Buy/Price"), "1000");
}

// Each row buys car 2 at 1000 coins. With exactly 1000 the total ends at 0; with 999 nothing is
// charged and the notice names the 1 coin that is missing. A free unlock sets the flag and leaves
// the coins alone, and a car owned already costs nothing again.
TEST_F(CarSelectionTest, BuyingChargesOnlyACarNotOwnedAndOnlyWithEnoughCoins) {
    struct Case {
        const char* name;
        const char* owned;
        int coins;
        bool free;
        const char* ownedAfter;
        int coinsAfter;
        bool refused;
    } cases[] = {
        {"exactly enough", "10000000", 1000, false, "11000000", 0, false},
        {"one coin short", "10000000", 999, false, "10000000", 999, true},
        {"free unlock", "10000000", 50, true, "11000000", 50, false},
        {"owned already", "11000000", 5000, false, "11000000", 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::prefs().setString(SV::sv_prefVehiclesBought, c.owned);
        eng::prefs().setInt(SV::sv_iprefMoneyEarned, c.coins);
        load();
        goTo(2);
        const std::size_t from = eng::Log::lineCount();
        // A static switch that makes the purchase free. It is set back right after the call, or
        // the following rows would be free too.
        CarSelectionUIHandler::videounlock = c.free;
        ui->BuyVehicle(1);
        CarSelectionUIHandler::videounlock = false;
        EXPECT_EQ(bought(), c.ownedAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(text("UI/Money"), std::to_string(c.coinsAfter));
        EXPECT_EQ(eng::Log::contains("Not Enough Money", from), c.refused);
        EXPECT_EQ(shown("UI/Group/Select"), !c.refused) << "the select button replaces the buy button";
        run(0.3f);
        const std::string notice = text("UI/Message/Text");
        if (c.refused) {
            EXPECT_NE(notice.find("Not Enough Money"), std::string::npos) << notice;
            EXPECT_NE(notice.find("1 more"), std::string::npos) << notice;
        }
        // A notice is due after a refusal or a change of ownership; buying a car already owned
        // brings neither, so that row is left out.
        if (c.refused || std::string(c.owned) != c.ownedAfter) {
            EXPECT_FLOAT_EQ(obj("UI/Message").transform().localScale().x, 1.0f) << "the player sees a notice";
            run(2.5f);
            EXPECT_FLOAT_EQ(obj("UI/Message").transform().localScale().x, 0.0f) << "and it goes again";
        }
    }
}

TEST_F(CarSelectionTest, BuyingTheLastCarReportsLastCarAndAllCarsOnce) {
    eng::prefs().setString(SV::sv_prefVehiclesBought, "11111110");
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 7000);
    load();
    std::size_t from = eng::Log::lineCount();
    // Index 7 is car 8, the last one, at 7000 coins. Setting the last flag also completes the row
    // of eight, so both achievements are due at once.
    ui->BuyVehicle(7);
    EXPECT_EQ(bought(), "11111111");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(logged("Last Car Bought", from), 1);
    EXPECT_EQ(logged("All Cars Bought", from), 1);

    // A refused purchase still reports the last car while it is owned.
    eng::prefs().setString(SV::sv_prefVehiclesBought, "10000001");
    load();
    from = eng::Log::lineCount();
    // The purchase above left 0 coins, so car 2 at 1000 is refused. The last flag is set, but six
    // zeros in between rule out All Cars Bought.
    ui->BuyVehicle(1);
    EXPECT_TRUE(eng::Log::contains("Not Enough Money", from));
    EXPECT_EQ(logged("Last Car Bought", from), 1);
    EXPECT_EQ(logged("All Cars Bought", from), 0);
}

TEST_F(CarSelectionTest, TheShareRewardGrantsTheCarInViewTwoSecondsLaterOncePerInstall) {
    game::SavedProgress::CreateDefaults();
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 300);
    const std::size_t start = eng::Log::lineCount();
    load();
    goTo(2);
    // The share target lies inside the Buy group, so it is in view only at a car that is not
    // owned.
    ASSERT_TRUE(share().gameObject().activeInHierarchy());
    share().onTap();
    share().onTap(); // a second tap while the reward is on its way adds nothing
    ASSERT_EQ(eng::AddressOpener::opened().size(), 1u);
    EXPECT_EQ(eng::AddressOpener::opened()[0], "https://parkade.example/share");
    cam->NextCar(); // the player moves on to car 3 before the two seconds are over
    run(1.5f);
    EXPECT_EQ(bought(), "10000000");
    // 2.1 s since the first tap. Index 2 is set for car 3, while car 2, in view when the share was
    // tapped, stays locked.
    run(0.6f);
    EXPECT_EQ(bought(), "10100000") << "the car in view when the time is up";
    EXPECT_EQ(coins(), 300);
    EXPECT_EQ(eng::prefs().getString(SV::isshareFB), "true");
    EXPECT_EQ(logged("count:::", start), 1);
    EXPECT_FALSE(share().gameObject().activeSelf());

    // Taken: the target hides and grants nothing, on this screen and the next time.
    goTo(4);
    // The reward has hidden the target, so it is switched on by hand to get another tap through.
    // 2.5 s outlasts the two-second delay, so a second grant would show.
    share().gameObject().setActive(true);
    share().onTap();
    run(2.5f);
    EXPECT_FALSE(share().gameObject().activeSelf());
    ui->fbshareunlock();
    EXPECT_EQ(bought(), "10100000");
    load();
    // Car 2 is still for sale, so the Buy group shows and the target inside it is hidden on its
    // own account.
    goTo(2);
    EXPECT_TRUE(shown("UI/Group/Buy"));
    EXPECT_FALSE(share().gameObject().activeSelf());
    EXPECT_EQ(eng::AddressOpener::opened().size(), 1u);
}

TEST_F(CarSelectionTest, TheShareButtonRewardIsTheSameOneTimeReward) {
    game::SavedProgress::CreateDefaults();
    load();
    EXPECT_FALSE(obj("UI/FB").activeSelf()) << "hidden at start";
    goTo(3);
    obj("UI/FB").setActive(true);
    // Called directly, the reward is granted at once, without the two seconds the share target
    // waits.
    ui->fbshareunlock();
    EXPECT_FALSE(obj("UI/FB").activeSelf());
    EXPECT_EQ(bought(), "10100000");
    goTo(4);
    ui->fbshareunlock();
    EXPECT_EQ(bought(), "10100000");
    EXPECT_TRUE(eng::Log::contains("share reward taken already"));
}

TEST_F(CarSelectionTest, DamagedSavedDataShowsASaneShowroomAndLosesNothing) {
    // stored is the raw string in the preferences and readAs the eight flags the screen makes of
    // it: missing or unknown characters count as 0, extra ones are ignored, and the first car is
    // taken as owned. storedAfter is the raw string once index buy has been tried. Only a purchase
    // that goes through changes it: 1100000011 becomes 1110000011 with its tail kept, while
    // 01000000 stays as it was after a refusal.
    struct Case {
        const char* name;
        const char* stored; // nullptr: the key is missing
        // One price for each of the eight cars is expected. With seven, car 8 cannot be bought
        // even for 99999 coins; a ninth is ignored; a negative one counts as 0, so car 2 then goes
        // for nothing.
        std::vector<int> prices;
        int coins;
        const char* readAs;
        int buy; // 0-based
        const char* storedAfter;
        int coinsAfter;
        const char* logLine;
    } cases[] = {
        {"missing key",
         nullptr,
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         1000,
         "10000000",
         1,
         "11000000",
         0,
         "read as \"10000000\""},
        {"too short",
         "1",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         1000,
         "10000000",
         1,
         "11000000",
         0,
         "read as \"10000000\""},
        {"too long",
         "1100000011",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         2000,
         "11000000",
         2,
         "1110000011",
         0,
         "read as \"11000000\""},
        {"unknown characters",
         "1x0100a0",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         1000,
         "10010000",
         1,
         "11010000",
         0,
         "read as \"10010000\""},
        {"starter car not owned",
         "01000000",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         0,
         "11000000",
         2,
         "01000000",
         0,
         "read as \"11000000\""},
        {"a price short",
         "10000000",
         {0, 1000, 2000, 3000, 4000, 5000, 6000},
         99999,
         "10000000",
         7,
         "10000000",
         99999,
         "7 prices for 8 cars"},
        {"a price too many",
         "10000000",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000},
         7000,
         "10000000",
         7,
         "10000001",
         0,
         "9 prices for 8 cars"},
        {"negative price",
         "10000000",
         {0, -500, 2000, 3000, 4000, 5000, 6000, 7000},
         10,
         "10000000",
         1,
         "11000000",
         10,
         "price -500 of car 2 read as 0"},
        {"negative coins",
         "10000000",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000},
         -50,
         "10000000",
         1,
         "10000000",
         -50,
         "coin total -50 read as 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t from = eng::Log::lineCount();
        // The row without a key has to stay first: later passes leave the key in place, as the
        // last line of the loop empties it and does not remove it.
        if (c.stored) eng::prefs().setString(SV::sv_prefVehiclesBought, c.stored);
        eng::prefs().setInt(SV::sv_iprefMoneyEarned, c.coins);
        load({.prices = c.prices});
        EXPECT_EQ(ui->vehiclesBought(), c.readAs);
        EXPECT_TRUE(eng::Log::contains(c.logLine, from)) << c.logLine;
        // A negative total shows as 0 but stays stored: -50 is still -50 after the refused
        // purchase.
        EXPECT_EQ(text("UI/Money"), std::to_string(std::max(c.coins, 0)));
        arrive();
        EXPECT_TRUE(shown("UI/Group/Select")) << "the starter car can always be driven";
        ui->BuyVehicle(c.buy);
        EXPECT_EQ(bought(), c.storedAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        ui->CarCost(c.buy); // the price of a car without one reads as a dash
        // Numbers beyond the showroom are refused without touching anything.
        for (int index : {-1, 8, 1000}) {
            ui->BuyVehicle(index);
            EXPECT_FALSE(ui->CarUnlockCheck(index));
            ui->CarCost(index);
        }
        EXPECT_EQ(bought(), c.storedAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        eng::prefs().setString(SV::sv_prefVehiclesBought, "");
    }
}

TEST_F(CarSelectionTest, ThePopUpButtonsOnlyLog) {
    eng::GameObject& g = e.scene().createObject("Popups");
    auto& popups = g.addComponent<game::RateAndShare>();
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"ShareClose", "share close"}, {"Share", "share click"}, {"RateClose", "rate close"}, {"Rate", "rate click"}};
    for (const Case& c : cases) {
        const std::size_t from = eng::Log::lineCount();
        popups.InputRecieved(c.name);
        EXPECT_TRUE(eng::Log::contains(c.line, from)) << c.name;
    }
    // Comparing the line count catches any output at all. The empty name and the lower-case rate
    // match no button.
    const std::size_t from = eng::Log::lineCount();
    popups.InputRecieved("");
    popups.InputRecieved("rate");
    EXPECT_EQ(eng::Log::lineCount(), from);
}

TEST_F(CarSelectionTest, OneBackKeyWatcherLivesOnHoweverOftenItsSceneLoads) {
    const char* scene = R"({"name":"Menu","objects":[{"name":"BackKey","components":[{"type":"BackButtonScript"}]}]})";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(e.loadSceneFromJson(scene, "Menu"));
        // Each load brings another BackKey object; the frame lets it start, and from the second
        // load on it has to give way to the one already kept.
        e.frame(0.02);
    }
    EXPECT_EQ(e.persistentScene().findAll("BackKey").size(), 1u);
}

TEST_F(CarSelectionTest, TheShowroomSceneWiresEightCarsSpotsAndPrices) {
    std::ifstream in(std::string(PARKADE_CONTENT_DIR) + "/scenes/CarSelection.json");
    std::stringstream file;
    file << in.rdbuf();
    eng::prefs().setInt(SV::sv_videoCount3, 4);
    ASSERT_TRUE(e.loadSceneFromJson(file.str(), "CarSelection"));
    e.frame(0.02);
    // The fixture's load() is not used here, so cam and ui are taken from the instances the scene
    // itself has registered.
    cam = game::CameraHandler::staticscript.get();
    ui = CarSelectionUIHandler::staticscript.get();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(ui, nullptr);
    // The three lists are matched by index: car, camera spot and price. The sizes are asserted
    // first because the loop indexes them without a check.
    ASSERT_EQ(cam->mt_vehicleArray.size(), 8u);
    ASSERT_EQ(cam->mv_camPosiArray.size(), 8u);
    ASSERT_EQ(ui->mi_costOfCar.size(), 8u);
    EXPECT_EQ(ui->mi_costOfCar[0], 0);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        eng::GameObject& car = cam->mt_vehicleArray[i]->gameObject();
        EXPECT_NE(car.getComponent<game::CarDisplayHandler>(), nullptr);
        EXPECT_NE(car.getComponentInChildren<eng::CarModel>(), nullptr);
        if (i > 0) {
            EXPECT_GT(ui->mi_costOfCar[i], ui->mi_costOfCar[i - 1]) << "prices rise with the car";
        }
    }
    // Every command the screen needs has an active button once the camera stands at car 1.
    run(3.0f);
    for (const char* command : {"CarBack", "PrevCar", "NextCar", "CarSelect"}) {
        int buttons = 0;
        for (eng::GameObject* g : e.scene().allObjects())
            if (auto* b = g->getComponent<eng::Button>();
                b && g->activeInHierarchy() && b->onClick.sendsString(command))
                ++buttons;
        EXPECT_EQ(buttons, 1) << command;
    }
    EXPECT_FALSE(ui->btn_FB->activeSelf());
    EXPECT_TRUE(ui->script_watchVideo->gameObject().activeInHierarchy()) << "the coin video";
    EXPECT_EQ(ui->countText2->text, "4");
    EXPECT_NE(ui->countText8.get(), nullptr);
    // Counters 1 to 7 stand at cars 2 to 8; counters 8 and 9 have no car to unlock.
    auto* videos = game::VehicleVideoManager::_instance.get();
    ASSERT_NE(videos, nullptr);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(videos->CarOf(n), n <= 7 ? n + 1 : 0) << n;
    EXPECT_TRUE(ui->watchVideoBtn3->activeSelf());
    EXPECT_FALSE(ui->watchVideoBtn8->activeSelf());
}

} // namespace
