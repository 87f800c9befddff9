// The daily bonus: the streak across starts on given dates, the panel's marker and amount,
// one payment per streak day, and the menu handed back after a claim or a close.
#include "game/level/LevelFixture.hpp"

#include "engine/io/Content.hpp"
#include "engine/services/LocalDate.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/rewards/DailyBonusScript.hpp"
#include "game/rewards/DailyBonusUIHandler.hpp"

#include <limits>
#include <optional>

namespace {

using game::DailyBonusScript;
using game::DailyBonusUIHandler;
using game::e_MenuState;
using SV = game::StaticVariables;

// The menu's coin label, the gift and the panel, as the menu scene wires them.
const char* kMenu = R"({
  "name": "MenuScene",
  "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Page", "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Coins", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
        { "name": "Gift", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button",
            "onClick": [ { "target": "DailyBonus", "component": "DailyBonusScript", "method": "OpenDailyBonus" } ] } ],
          "children": [
            { "name": "Pulse", "components": [ { "type": "RectTransform" } ] },
            { "name": "Badge", "active": false, "components": [ { "type": "RectTransform" } ] } ] } ] },
      { "name": "Panel", "active": false, "components": [ { "type": "RectTransform" }, { "type": "DailyBonusUIHandler",
          "_TodayButton": ["Canvas/Panel/Box/D1", "Canvas/Panel/Box/D2", "Canvas/Panel/Box/D3", "Canvas/Panel/Box/D4", "Canvas/Panel/Box/D5"],
          "_ClaimBonusTimer": "Canvas/Panel/Box/Message", "mg_claimButton": "Canvas/Panel/Box/Claim",
          "mg_claimedInfo": "Canvas/Panel/Box/Claimed", "mg_box": "Canvas/Panel/Box", "mImg_dim": "Canvas/Panel/Dim" } ], "children": [
        { "name": "Dim", "components": [ { "type": "RectTransform" }, { "type": "Image", "color": [0, 0, 0, 0.7] } ] },
        { "name": "Box", "components": [ { "type": "RectTransform" } ], "children": [
          { "name": "D1", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
          { "name": "D2", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
          { "name": "D3", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
          { "name": "D4", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
          { "name": "D5", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
          { "name": "Message", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
          { "name": "Claim", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button",
              "onClick": [ { "target": "Canvas/Panel", "component": "DailyBonusUIHandler", "method": "OnClaimClick" } ] } ] },
          { "name": "Close", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button",
              "onClick": [ { "target": "Canvas/Panel", "component": "DailyBonusUIHandler", "method": "OnCloseClick" } ] } ] },
          { "name": "Claimed", "active": false, "components": [ { "type": "RectTransform" } ] } ] } ] } ] },
    { "name": "DailyBonus", "components": [ { "type": "DailyBonusScript", "script_dailyBonusUI": "Canvas/Panel",
        "mt_gift": "Canvas/Page/Gift/Pulse", "mg_giftBadge": "Canvas/Page/Gift/Badge" } ] },
    { "name": "Menu", "components": [ { "type": "MenuManager_New", "MenuPage": "Canvas/Page", "mtext_coins": "Canvas/Page/Coins" } ] }
  ]
})";

// Runs the bonus through whole menu starts and button presses. Coins, day and claimed flag are
// read back from the saved preferences, while the markers, message and pulse are read from the
// scene, so a test can tell a wrong save from a wrong picture.
class DailyBonusTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The flag is static and outlives the scene, so a true left by an earlier test would look
        // like an offer made by this one.
        DailyBonusScript::isDailyBonusAvaliable = false;
    }
    void TearDown() override {
        // The date override is static as well; left in place, it would make the next test run on
        // this test's day.
        eng::LocalDate::clearOverride();
        DailyBonusScript::isDailyBonusAvaliable = false;
        LevelFixture::TearDown();
    }

    /// Starts the menu on `date`, as a launch on that day would.
    void startOn(const char* date) {
        // The date has to be set before the scene loads, because the bonus script decides the
        // streak and the offer as the menu starts. A failed assertion here leaves this helper
        // only, and the test body goes on.
        ASSERT_TRUE(eng::LocalDate::setOverride(date));
        ASSERT_TRUE(e.loadSceneFromJson(kMenu, "MenuScene"));
        e.frame(0.02);
    }
    // The lookup has to reach inactive objects too: the panel, the gift's badge and the claimed
    // mark all start inactive in the scene.
    eng::GameObject& object(const std::string& path) {
        eng::GameObject* g = e.scene().find(path, true);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
    // Goes through the Button, so the onClick entry in the scene text is tested along with the
    // method it names. Tests that want to get past a hidden button call the method on panel()
    // instead.
    void press(const std::string& path) { object(path).getComponent<eng::Button>()->press(); }
    DailyBonusUIHandler& panel() { return *object("Canvas/Panel").getComponent<DailyBonusUIHandler>(); }
    int coins() { return eng::prefs().getInt(SV::sv_iprefMoneyEarned); }
    int day() { return eng::prefs().getInt(DailyBonusScript::_dailyBonusDaysCount); }
    int claimed() { return eng::prefs().getInt(DailyBonusScript::_dailyBonusClaimed); }
    std::string message() { return object("Canvas/Panel/Box/Message").getComponent<eng::Text>()->text; }
    /// The day markers that are lit, as a string of 0 and 1.
    std::string lit() {
        // Reads the enabled flag of each marker's Image, not whether the object is active, so the
        // answer also holds while the panel is closed. Streak day 3 gives "00100".
        std::string s;
        for (int i = 1; i <= 5; ++i)
            s += object("Canvas/Panel/Box/D" + std::to_string(i)).getComponent<eng::Image>()->enabled() ? '1' : '0';
        return s;
    }
    bool pulsing() { return eng::tween::isTweening(object("Canvas/Page/Gift/Pulse").transform()); }

    /// Opens the panel from the gift, claims, and runs until the panel has closed again.
    void claimToday() {
        // The gift opens the panel only in the Menu state, so the menu must be unlocked when this
        // is called.
        press("Canvas/Page/Gift");
        run(0.4f);
        press("Canvas/Panel/Box/Claim");
        // The payment comes after kPayDelay and the panel then needs kHideTime to leave; the extra
        // 0.1 s covers frame rounding. On return the menu takes presses again.
        run(DailyBonusUIHandler::kPayDelay + DailyBonusUIHandler::kHideTime + 0.1f);
    }
};

// No scene is loaded: each row writes the saved values, sets today's date and calls the streak
// update directly. A claimed bonus followed by the very next day moves on, so day 3 becomes 4; an
// unclaimed one or a longer gap falls back to day 1; the same day keeps both values. A clock set
// back counts as the same day.
TEST_F(DailyBonusTest, TheStreakMovesOnRestartsOrStaysByTheDaysSinceThePreviousStart) {
    // Moving on from the largest int has to stay there, since adding one would overflow.
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Row {
        const char* what;
        // An optional keeps a missing key apart from an empty text: the first is a first start,
        // the second is a date that cannot be read.
        std::optional<std::string> date; // stored date; nothing: no key at all
        int day, claimed;                // stored streak day and claimed flag
        const char* today;
        int dayAfter, claimedAfter;
        bool available;
        const char* logged; // a line the start logs, or nullptr
    } rows[] = {
        {"first start", std::nullopt, 0, 0, "2024-03-10", 1, 0, true, "first start"},
        {"claimed, next day", "2024-03-10", 3, 1, "2024-03-11", 4, 0, true, nullptr},
        {"claimed, next day across a year", "2023-12-31", 1, 1, "2024-01-01", 2, 0, true, nullptr},
        {"claimed, next day after a leap day", "2024-02-29", 2, 1, "2024-03-01", 3, 0, true, nullptr},
        {"not claimed, next day", "2024-03-10", 3, 0, "2024-03-11", 1, 0, true, nullptr},
        {"claimed, two days later", "2024-03-10", 3, 1, "2024-03-12", 1, 0, true, nullptr},
        {"claimed, a year later", "2023-03-10", 6, 1, "2024-03-10", 1, 0, true, nullptr},
        {"same day, claimed", "2024-03-10", 3, 1, "2024-03-10", 3, 1, false, nullptr},
        {"same day, not claimed", "2024-03-10", 3, 0, "2024-03-10", 3, 0, true, nullptr},
        {"clock set back, claimed", "2024-03-12", 3, 1, "2024-03-10", 3, 1, false, "is after today"},
        {"clock set back, not claimed", "2024-03-12", 3, 0, "2024-03-10", 3, 0, true, "is after today"},
        {"unreadable date", "Sun Mar 10 00:00:00 2024", 4, 1, "2024-03-11", 1, 0, true, "cannot be read"},
        {"impossible date", "2023-02-29", 4, 1, "2024-03-11", 1, 0, true, "cannot be read"},
        {"empty date", "", 4, 1, "2024-03-11", 1, 0, true, "cannot be read"},
        {"day 0, claimed, next day", "2024-03-10", 0, 1, "2024-03-11", 2, 0, true, "out of range"},
        {"negative day, same day", "2024-03-10", -7, 0, "2024-03-10", 1, 0, true, "out of range"},
        {"largest day, claimed, next day", "2024-03-10", kMax, 1, "2024-03-11", kMax, 0, true, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto& p = eng::prefs();
        if (r.date) {
            p.setString(DailyBonusScript::_dailyBonusStrin, *r.date);
            p.setInt(DailyBonusScript::_dailyBonusDaysCount, r.day);
            p.setInt(DailyBonusScript::_dailyBonusClaimed, r.claimed);
        } else {
            // This row writes nothing and relies on the empty save of a new test. Later rows
            // overwrite all three keys, so they do not depend on the row before.
            ASSERT_EQ(&r, rows) << "only the first row finds a fresh save";
        }
        ASSERT_TRUE(eng::LocalDate::setOverride(r.today));
        // Marks the end of the log before the call, so that a line from an earlier row cannot
        // satisfy this one.
        const std::size_t from = eng::Log::lineCount();
        DailyBonusScript::UpdateDailyBonus();
        // An out-of-range day is first raised to 1 and then treated as usual: a claimed day 0
        // gives 2 on the next day, while -7 on the same day gives 1.
        EXPECT_EQ(day(), r.dayAfter);
        EXPECT_EQ(claimed(), r.claimedAfter);
        // In every row this is the opposite of the claimed flag after the start.
        EXPECT_EQ(DailyBonusScript::isDailyBonusAvaliable, r.available);
        // This holds for a clock set back too: with 2024-03-12 stored and 2024-03-10 today, the
        // 10th is saved, and the next start is measured from there.
        EXPECT_EQ(p.getString(DailyBonusScript::_dailyBonusStrin), r.today) << "rewritten at every start";
        if (r.logged) {
            EXPECT_TRUE(eng::Log::contains(r.logged, from)) << r.logged;
        }
    }
}

// Fills the panel directly for chosen days, without opening it. Days past the fifth use the last
// marker and amount, and days below 1 use the first.
TEST_F(DailyBonusTest, ThePanelLightsTheStreakDayAndNamesItsAmount) {
    startOn("2024-03-10");
    struct Row {
        int day;
        const char* lit;
        int amount;
    } rows[] = {{1, "10000", 500},  {2, "01000", 1000}, {3, "00100", 2000}, {4, "00010", 3000},
                {5, "00001", 5000}, {9, "00001", 5000}, {0, "10000", 500},  {-3, "10000", 500}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.day);
        // Written after the start on purpose: a start would already have raised 0 or -3 to 1, and
        // the panel's own handling of such days would go untested.
        eng::prefs().setInt(DailyBonusScript::_dailyBonusDaysCount, r.day);
        // The same panel serves all rows, so each call must also put out the marker that the
        // previous row lit.
        panel().setDataBasedOnSelected();
        EXPECT_EQ(lit(), r.lit);
        EXPECT_EQ(message(), "Congratulations! You got " + std::to_string(r.amount) + " Coins for FREE Today..!!");
        // The plain lookup gives 0 for a day below 1, although the panel names 500 for it:
        // bringing the day into range is the panel's part, not the lookup's.
        EXPECT_EQ(DailyBonusUIHandler::BonusForDay(r.day), r.day < 1 ? 0 : r.amount);
    }

    // A panel with fewer markers than days lights none past its end, and says so.
    panel()._TodayButton.resize(3);
    // D4 and D5 still stand in the scene but are no longer in the list. The last row left D1 lit,
    // so "00000" also shows that the old marker is put out when there is none to light.
    eng::prefs().setInt(DailyBonusScript::_dailyBonusDaysCount, 5);
    const std::size_t from = eng::Log::lineCount();
    panel().setDataBasedOnSelected();
    EXPECT_EQ(lit(), "00000");
    EXPECT_TRUE(eng::Log::contains("none for day 5", from));
    // The amount depends on the day alone and is still named without a marker.
    EXPECT_NE(message().find("5000"), std::string::npos);
}

TEST_F(DailyBonusTest, AClaimPaysOnceAfterItsDelayAndHandsTheMenuBack) {
    // With 40 coins stored beforehand, the payment must add to the total: 40 + 500 = 540.
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 40);
    startOn("2024-03-10");
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
    EXPECT_TRUE(pulsing());
    EXPECT_TRUE(object("Canvas/Page/Gift/Badge").activeSelf());
    EXPECT_FALSE(object("Canvas/Panel").activeSelf()) << "the panel waits for the gift";

    press("Canvas/Page/Gift");
    run(0.4f);
    ASSERT_TRUE(object("Canvas/Panel").activeSelf());
    EXPECT_EQ(lit(), "10000");
    EXPECT_NE(message().find(" 500 "), std::string::npos);
    EXPECT_TRUE(object("Canvas/Panel/Box/Claim").activeSelf());
    EXPECT_FALSE(object("Canvas/Panel/Box/Claimed").activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu) << "the panel's own buttons take presses";

    press("Canvas/Panel/Box/Claim");
    // Day 1 would pay 500 again if this press were accepted, and the total would read 1040.
    press("Canvas/Panel/Box/Claim"); // a second press while it pays
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None);
    // Stops 0.02 s short of the payment; the next run ends 0.02 s past it. The two checks together
    // pin the moment of payment to kPayDelay.
    run(DailyBonusUIHandler::kPayDelay - 0.02f);
    EXPECT_EQ(coins(), 40);
    run(0.04f);
    EXPECT_EQ(coins(), 540);
    // The label must follow the payment at once, as the menu is not loaded again here.
    EXPECT_EQ(object("Canvas/Page/Coins").getComponent<eng::Text>()->text, "540");
    EXPECT_EQ(claimed(), 1);
    EXPECT_FALSE(DailyBonusScript::isDailyBonusAvaliable);
    EXPECT_FALSE(pulsing());
    // Stopping the pulse halfway would leave the gift at some size in between, so the scale has to
    // be put back to exactly 1.
    EXPECT_EQ(object("Canvas/Page/Gift/Pulse").transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(object("Canvas/Page/Gift/Badge").activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None) << "still locked while the panel leaves";
    run(DailyBonusUIHandler::kHideTime);
    EXPECT_FALSE(object("Canvas/Panel").activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);

    // Opened again the same day, it shows the streak without a claim; a claim or payment
    // that gets through anyway pays nothing.
    press("Canvas/Page/Gift");
    run(0.4f);
    EXPECT_FALSE(object("Canvas/Panel/Box/Claim").activeSelf());
    EXPECT_TRUE(object("Canvas/Panel/Box/Claimed").activeSelf());
    panel().OnClaimClick();
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
    // Calls the payment step itself, past the button and the claim check; the half second after it
    // gives a delayed payment time to show up.
    panel().CheckDailyBonus();
    run(0.5f);
    EXPECT_EQ(coins(), 540);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);

    // Started again on the same day: nothing on offer.
    startOn("2024-03-10");
    EXPECT_FALSE(DailyBonusScript::isDailyBonusAvaliable);
    EXPECT_FALSE(pulsing());
    EXPECT_EQ(claimed(), 1);
}

TEST_F(DailyBonusTest, CloseHandsTheMenuBackAndKeepsTheBonusOnOffer) {
    startOn("2024-03-10");
    // Over a screen in motion or over the settings the gift opens nothing.
    for (e_MenuState state : {e_MenuState::None, e_MenuState::Settings}) {
        // The state is set by hand, as no other screen exists in this scene to bring it about.
        SV::enum_MenuState = state;
        press("Canvas/Page/Gift");
        EXPECT_FALSE(object("Canvas/Panel").activeSelf());
    }
    SV::enum_MenuState = e_MenuState::Menu;
    panel().OnCloseClick(); // closing a closed panel changes nothing
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);

    press("Canvas/Page/Gift");
    run(0.4f);
    press("Canvas/Panel/Box/Close");
    // Leaving locks the menu just as paying does, and this lock is what turns away the claim
    // pressed next.
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None);
    press("Canvas/Panel/Box/Claim"); // too late: the panel is leaving
    run(DailyBonusUIHandler::kHideTime + 0.02f);
    EXPECT_FALSE(object("Canvas/Panel").activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
    // Waits on after the panel has gone, so that a payment still scheduled by the late press would
    // be seen.
    run(1.0f);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(claimed(), 0);
    EXPECT_TRUE(DailyBonusScript::isDailyBonusAvaliable);
    EXPECT_TRUE(pulsing());

    claimToday(); // still there to claim after a close
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
}

// The dates run over a leap day and into a new month, so the streak must count calendar days. Each
// day is claimed, since an unclaimed one would send the next start back to day 1.
TEST_F(DailyBonusTest, SixDaysInARowPayTheRisingAmountsUpToTheCeiling) {
    const char* days[] = {"2024-02-27", "2024-02-28", "2024-02-29", "2024-03-01", "2024-03-02", "2024-03-03"};
    const int paid[] = {500, 1000, 2000, 3000, 5000, 5000};
    int total = 0;
    for (std::size_t i = 0; i < std::size(days); ++i) {
        SCOPED_TRACE(days[i]);
        startOn(days[i]);
        EXPECT_EQ(day(), static_cast<int>(i) + 1);
        claimToday();
        total += paid[i];
        EXPECT_EQ(coins(), total);
        // For i = 2 this builds "00100". From the fifth day on the last marker stays lit; for i =
        // 5, replace would append a character instead of changing one.
        EXPECT_EQ(lit(), i < 4 ? std::string(5, '0').replace(i, 1, "1") : "00001");
    }
    // A day missed: back to day 1 and 500.
    startOn("2024-03-05");
    // The last claim was on 2024-03-03, two days earlier. The claim adds 500 to the 16500 paid so
    // far.
    EXPECT_EQ(day(), 1);
    claimToday();
    EXPECT_EQ(coins(), total + 500);
}

TEST_F(DailyBonusTest, ADamagedCoinTotalIsPaidFromZero) {
    // A negative total counts as 0, so the claim ends at 500 and not at 250.
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, -250);
    const std::size_t from = eng::Log::lineCount(); // said once, where the menu first reads it
    startOn("2024-03-10");
    claimToday();
    EXPECT_EQ(coins(), 500);
    EXPECT_TRUE(eng::Log::contains("below zero", from));
}

} // namespace
