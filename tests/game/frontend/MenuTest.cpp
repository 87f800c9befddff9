// The main menu: first-start values, the start-up show (title reveal, bars, pop-up, side
// buttons), the settings and about panels, and coins added from any screen.
#include "game/level/LevelFixture.hpp"
#include "support/RealGame.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/io/Content.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/frontend/MenuButtonSlideHandler.hpp"
#include "game/frontend/MenuManager.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/frontend/MenuPopUpEffects.hpp"
#include "game/ui/ButtonClickAnimation.hpp"
#include "game/ui/TitleAnimationHandler.hpp"
#include "game/ui/UIHandler.hpp"

#include <algorithm>
#include <limits>

namespace {

using game::e_MenuState;
using game::MenuManager_New;
using SV = game::StaticVariables;

// A menu as the scene file puts it together, without the looks.
const char* kMenu = R"({
  "name": "MenuScene",
  "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Page", "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Title", "components": [ { "type": "RectTransform" }, { "type": "TitleAnimationHandler",
            "mg_titlePieceA": "Canvas/Page/Title/A", "mg_titlePieceB": "Canvas/Page/Title/B",
            "mg_titlePieceC": "Canvas/Page/Title/C" } ], "children": [
          { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image", "imageType": "Filled", "fillAmount": 0 } ] },
          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image", "imageType": "Filled", "fillAmount": 0 } ] },
          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image", "imageType": "Filled", "fillAmount": 0 } ] } ] },
        { "name": "TopBar", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 200] }, { "type": "SlideUI" } ],
          "children": [ { "name": "Coins", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
        { "name": "BottomBar", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -200] }, { "type": "SlideUI" } ] },
        { "name": "MoreGames", "components": [ { "type": "RectTransform", "anchoredPosition": [-300, 121] }, { "type": "SlideUI" } ] },
        { "name": "Settings", "components": [ { "type": "RectTransform", "anchoredPosition": [-300, 121] }, { "type": "SlideUI" } ] },
        { "name": "PopUp", "active": false, "components": [ { "type": "RectTransform" }, { "type": "MenuPopUpEffects",
            "BG_Panel": "Canvas/Page/PopUp/BG", "PopUpObjects": ["Canvas/Page/PopUp/Play", "Canvas/Page/PopUp/Upgrade"],
            "MenuButtons": ["Canvas/Page/PopUp/Play", "Canvas/Page/PopUp/Upgrade"] } ], "children": [
          { "name": "BG", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
          { "name": "Play", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ] },
          { "name": "Upgrade", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ] } ] } ] },
      { "name": "SettingsUI", "active": false, "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Dim", "components": [ { "type": "RectTransform" }, { "type": "Image", "color": [0, 0, 0, 0.6] } ] },
        { "name": "Panel", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -1400] }, { "type": "SlideUI" } ] },
        { "name": "About", "active": false, "components": [ { "type": "RectTransform" } ] } ] },
      { "name": "Message", "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] } ] },
    { "name": "Menu", "components": [
      { "type": "MenuManager_New", "MenuPage": "Canvas/Page", "mg_settingsUI": "Canvas/SettingsUI",
        "script_settingsPanel": "Canvas/SettingsUI/Panel", "mv_settingPanelSlide": [0, 20, 0],
        "mv_settingPanelOut": [0, -1400, 0], "mImg_alpha": "Canvas/SettingsUI/Dim", "mg_aboutInfo": "Canvas/SettingsUI/About",
        "mtext_coins": "Canvas/Page/TopBar/Coins", "mg_message": "Canvas/Message", "mtext_message": "Canvas/Message/Text" },
      { "type": "MenuManager", "script_menuUI": "Canvas/Page/PopUp", "script_topBar": "Canvas/Page/TopBar",
        "script_btmBar": "Canvas/Page/BottomBar", "mv_topBarSlide": [0, 0, 0], "mv_btmBarSlide": [0, 0, 0] },
      { "type": "MenuButtonSlideHandler", "script_moreGames": "Canvas/Page/MoreGames", "script_settings": "Canvas/Page/Settings",
        "mv_mgPosi": [220, 121], "mv_stsPosi": [90, 121], "mf_animationTime": 0.5 } ] },
    { "name": "UIInputHandler", "components": [ { "type": "UIInputHandler" } ] }
  ]
})";

// Each test puts the scene text above into the inherited engine, moves time on by hand, and then
// reads the outcome from the stored preferences, the shared statics, the log lines or the objects'
// own components. Times in the tests therefore count from the end of loadMenu, which has already
// used up the first frame.
class MenuTest : public leveltest::LevelFixture {
protected:
    // May be called again within a test to start the menu afresh. ASSERT_TRUE leaves just this
    // helper when the load fails, so the calling test still runs on and fails at its first lookup.
    void loadMenu() {
        ASSERT_TRUE(e.loadSceneFromJson(kMenu, "MenuScene"));
        e.frame(0.02);
    }
    // The true also finds inactive objects, which PopUp, SettingsUI and About need because they
    // start switched off. The path must exist: a miss is reported by name, but the reference is
    // formed all the same.
    eng::GameObject& object(const std::string& path) {
        eng::GameObject* g = e.scene().find(path, true);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
    glm::vec2 at(const std::string& path) { return object(path).getComponent<eng::RectTransform>()->anchoredPosition; }
    float fill(const std::string& piece) {
        return object("Canvas/Page/Title/" + piece).getComponent<eng::Image>()->fillAmount;
    }
    // Counts log lines holding the text, from index `from` on, so a test can tell one message from
    // a repeated one.
    static std::size_t linesWith(std::string_view text, std::size_t from) {
        std::size_t n = 0;
        // contains() starts at `at` and writes the index of the match back into it; ++at then
        // steps past that line, or the same one would be found for ever. With matches at 12 and 15
        // and from = 10, `at` goes 12, 13, 15, 16 and the count is 2.
        for (std::size_t at = from; eng::Log::contains(text, at, &at); ++at) ++n;
        return n;
    }
    /// What the dispatcher does for "Settings": the entry runs on the dispatcher's object.
    void settingsIn() {
        // Needs a loaded menu, because staticscript is read at once. The 0.15 is the delay in
        // seconds before the panel is switched on.
        object("UIInputHandler")
            .getComponent<game::UIInputHandler>()
            ->startSequence(MenuManager_New::staticscript->SettingsIn(0.15f));
    }
};

TEST_F(MenuTest, AFreshStartWritesEveryDefaultInOrderAndOpensTheMenu) {
    e.time().timeScale = 0.2f; // left behind by a level's slow motion
    // Taken before the load, so lines written by earlier starts are not counted at the end of the
    // test.
    const std::size_t from = eng::Log::lineCount();
    loadMenu();
    EXPECT_EQ(e.time().timeScale, 1.0f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
    EXPECT_TRUE(MenuManager_New::staticscript);

    // The names are references to the StaticVariables strings, so the table follows a changed key
    // name by itself. The values are the defaults a first start must leave in an empty store.
    struct Key {
        const std::string& key;
        eng::PreferenceStore::Value value;
    } keys[] = {
        {SV::sv_iprefLevels, 1},
        {SV::sv_iprefMoneyEarned, 0},
        {SV::sv_prefVehiclesBought, std::string("10000000")},
        {SV::sv_videoCount, 2},
        {SV::sv_videoCount2, 3},
        {SV::sv_videoCount3, 4},
        {SV::sv_videoCount4, 5},
        {SV::sv_videoCount5, 7},
        {SV::sv_videoCount6, 7},
        {SV::sv_videoCount7, 8},
        {SV::sv_videoCount8, 9},
        {SV::sv_videoCount9, 10},
        {SV::sv_helpShow, 0},
        {SV::sv_LevelSelectionArray, std::string("1000000000")},
        {SV::sv_LevelSelectionWatchVideoArray, std::string("3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3")},
        {SV::sv_ipreftutorial, 0},
        {SV::isshareFB, std::string("false")}};
    auto& p = eng::prefs();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        const auto* v = p.find(k.key);
        // Must stop the test here, since the next line reads through the pointer.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, k.value);
    }
    // The loop proves that the 17 listed keys are there; the size proves there is no eighteenth. A
    // new default written at start-up has to be added to the table as well.
    EXPECT_EQ(p.size(), std::size(keys)) << "no star key and nothing else: " << p.dump();
    EXPECT_EQ(linesWith("show new tutorial", from), 1u);
}

TEST_F(MenuTest, AnExistingSaveKeepsItsValuesAndASecondStartChangesNothing) {
    auto& p = eng::prefs();
    // Three keys are set and the rest are left missing, to show that defaults are filled in key by
    // key. A save with some values keeps those and still gains the others, as the two string
    // checks below confirm.
    p.setInt(SV::sv_iprefLevels, 7);
    p.setInt(SV::sv_iprefMoneyEarned, 900);
    p.setInt(SV::sv_ipreftutorial, 1);
    const std::size_t from = eng::Log::lineCount();
    loadMenu();
    EXPECT_EQ(p.getInt(SV::sv_iprefLevels), 7);
    EXPECT_EQ(p.getInt(SV::sv_iprefMoneyEarned), 900);
    EXPECT_EQ(p.getString(SV::isshareFB), "false");
    EXPECT_EQ(p.getString(SV::sv_prefVehiclesBought), "10000000");
    // The stored tutorial value of 1 is what silences this line; the fresh start above, which has
    // 0, logs it once.
    EXPECT_EQ(linesWith("show new tutorial", from), 0u);

    // The whole store is compared as text, so a changed, added or lost key shows up. The extra
    // half second lets the beginning of the show run too, in case it writes something.
    const std::string before = p.dump();
    loadMenu();
    run(0.5f);
    EXPECT_EQ(p.dump(), before);
}

TEST_F(MenuTest, TheTitleFillsPieceAfterPieceInOneSeventyTwo) {
    loadMenu();
    e.frame(0.02); // the start-up show calls the first link on the second frame
    // The rows fit three linear fills of 0.5 s each, beginning at 0.10, 0.60 and 1.22 s. At 0.34 s
    // piece A has had 0.24 s, which is 0.24 / 0.5 = 0.48; at 0.64 s piece B has had 0.04 s, which
    // is 0.08. C ends at 1.22 + 0.5 = 1.72 s.
    struct Row {
        float t; // seconds since the first link was called
        float a, b, c;
    } rows[] = {
        {0.08f, 0.0f, 0.0f, 0.0f}, {0.34f, 0.48f, 0.0f, 0.0f}, {0.60f, 1.0f, 0.0f, 0.0f},  {0.64f, 1.0f, 0.08f, 0.0f},
        {1.10f, 1.0f, 1.0f, 0.0f}, {1.20f, 1.0f, 1.0f, 0.0f},  {1.46f, 1.0f, 1.0f, 0.48f}, {1.72f, 1.0f, 1.0f, 1.0f},
    };
    float now = 0.0f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        // run() takes a length of time, not a moment, so each row advances by the gap from the row
        // before: 0.08 s, then 0.26 s, and so on. The rows must stay in rising order of t.
        run(r.t - now);
        now = r.t;
        // At two fills per second 0.021 is about 0.01 s, enough for frame rounding but too tight
        // for a piece that begins noticeably early or late.
        EXPECT_NEAR(fill("A"), r.a, 0.021f);
        EXPECT_NEAR(fill("B"), r.b, 0.021f);
        EXPECT_NEAR(fill("C"), r.c, 0.021f);
    }
    // A replay drops each full piece back to empty as its own link begins, not before.
    game::TitleAnimationHandler::staticscript->TitlePieceACall();
    // The replay has the same 0.10 s lead as the first run, so at 0.06 s piece A is still full. At
    // 0.16 s it has been emptied and refilled to roughly 0.12, while B waits for its own turn.
    run(0.06f);
    EXPECT_EQ(fill("A"), 1.0f);
    run(0.1f);
    EXPECT_LT(fill("A"), 0.2f);
    EXPECT_EQ(fill("B"), 1.0f);
    // The full reveal time on top of the 0.16 s already gone is enough for the last piece, so C
    // stands for the whole chain here.
    run(game::TitleAnimationHandler::kRevealTime);
    EXPECT_EQ(fill("C"), 1.0f);
}

TEST_F(MenuTest, TheBarsSlideInFirstThenThePopUpAndTheSideButtons) {
    loadMenu();
    EXPECT_FALSE(object("Canvas/Page/PopUp").activeSelf());
    // The bars are compared exactly, not with a tolerance: a finished slide has to land on its
    // target, here (0, 0) from 200 above and 200 below.
    run(1.02f); // the show begins on the second frame
    EXPECT_EQ(at("Canvas/Page/TopBar"), glm::vec2(0.0f));
    EXPECT_EQ(at("Canvas/Page/BottomBar"), glm::vec2(0.0f));
    // This check and the next close in on the opening moment: at 1.46 s after loadMenu the pop-up
    // is still shut, at 1.54 s it is open. Changing the length of the bar slide or the wait after
    // it moves this window.
    run(0.44f);
    EXPECT_FALSE(object("Canvas/Page/PopUp").activeSelf());
    run(0.08f);
    ASSERT_TRUE(object("Canvas/Page/PopUp").activeSelf());
    // The side buttons start from the pop-up's opening, so at this point the first of them has not
    // left its place in the scene text.
    EXPECT_EQ(at("Canvas/Page/MoreGames"), glm::vec2(-300, 121));
    run(0.82f); // the more-games button has had its 0.3 s delay and 0.5 s slide
    EXPECT_EQ(at("Canvas/Page/MoreGames"), glm::vec2(220, 121));
    // Says just that the settings button has not arrived; it comes after the more-games button and
    // gets another 0.6 s below to finish.
    EXPECT_NE(at("Canvas/Page/Settings"), glm::vec2(90, 121));
    EXPECT_FLOAT_EQ(object("Canvas/Page/PopUp/Play").transform().localScale().x, 1.0f) << "popped in";
    run(0.6f);
    EXPECT_EQ(at("Canvas/Page/Settings"), glm::vec2(90, 121));
}

TEST_F(MenuTest, ThePopUpLeavesAfterItsWaitsAndTheSideButtonsGoOffScreen) {
    // The close time is the start delay, plus 0.05 s for each pop-up object, plus 0.35 s if there
    // is a background panel. The rows give 0.60, 0.25 and 0.15 s, which are 12, 5 and 3 frames of
    // 0.05 s.
    struct Case {
        bool panel;
        std::size_t objects;
        float closedAfter; // seconds after OnExitAnimation(0.15) starts
    } cases[] = {{true, 2, 0.15f + 2 * 0.05f + 0.35f}, {false, 2, 0.15f + 2 * 0.05f}, {false, 0, 0.15f}};
    // Frames of 0.05 s: every wait then ends exactly on a frame.
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) e.frame(0.05);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.panel) + " " + std::to_string(c.objects));
        // Loaded anew for each row, because the row strips the panel or the objects from the live
        // component.
        loadMenu();
        // The show opens the pop-up about 1.5 s in, so after 2 s there is something to close.
        run(2.0f);
        auto* popup = object("Canvas/Page/PopUp").getComponent<game::MenuPopUpEffects>();
        if (!c.panel) popup->BG_Panel.reset();
        // A size of 2 changes nothing, as the scene lists two objects; 0 empties the list, so no
        // wait per object is left.
        popup->PopUpObjects.resize(c.objects);
        popup->startSequence(popup->OnExitAnimation(0.15f));
        // The half is added because the float division may land just under a whole number: 11.9999
        // would be cut to 11 frames instead of 12.
        const int closing = static_cast<int>(c.closedAfter / 0.05f + 0.5f);
        // One frame short of the end the pop-up must still be open, and the next frame must shut
        // it, which pins the close to a single frame.
        steps(closing - 1);
        EXPECT_TRUE(popup->gameObject().activeSelf());
        // Holds for the row without pop-up objects too: the buttons to lock come from MenuButtons,
        // a separate list that the rows leave alone.
        EXPECT_FALSE(object("Canvas/Page/PopUp/Play").getComponent<eng::Button>()->interactable);
        steps(1);
        EXPECT_FALSE(popup->gameObject().activeSelf());
    }
    // Opened again, its buttons work again.
    game::MenuManager::staticscript->CallMenuUI();
    run(1.6f);
    EXPECT_TRUE(object("Canvas/Page/PopUp").activeSelf());
    EXPECT_TRUE(object("Canvas/Page/PopUp/Play").getComponent<eng::Button>()->interactable);

    // One call sends both side buttons away and shuts the pop-up; the test does not start those
    // parts itself. Both buttons end on the same off-screen point, though they stood in different
    // places.
    game::MenuManager::staticscript->BarOut();
    run(0.25f + 0.45f + 1.02f);
    EXPECT_EQ(at("Canvas/Page/MoreGames"), game::MenuButtonSlideHandler::kOutPosition);
    EXPECT_EQ(at("Canvas/Page/Settings"), game::MenuButtonSlideHandler::kOutPosition);
    EXPECT_FALSE(object("Canvas/Page/PopUp").activeSelf());
}

TEST_F(MenuTest, SettingsOpensItsPanelAndMenuHomeClosesIt) {
    loadMenu();
    run(2.0f);
    eng::GameObject& settings = object("Canvas/SettingsUI");
    // The state is already None on the next line with no frame in between, so the lock is set as
    // the sequence starts. Further menu input is to find it locked during the delay as well as the
    // slide.
    settingsIn();
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None) << "locked while the panel comes";
    // The delay is 0.15 s: at 0.14 s the panel is off, at 0.16 s it is on but still sliding, so
    // the state stays None. It turns to Settings once the slide is over, by 0.52 s.
    run(0.14f);
    EXPECT_FALSE(settings.activeSelf());
    run(0.02f);
    EXPECT_TRUE(settings.activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None);
    run(0.36f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Settings);
    // Target and dim strength come from the scene text: mv_settingPanelSlide gives (0, 20), and
    // the dim image ends at its own alpha of 0.6.
    EXPECT_EQ(at("Canvas/SettingsUI/Panel"), glm::vec2(0, 20));
    EXPECT_NEAR(object("Canvas/SettingsUI/Dim").getComponent<eng::Image>()->color.a, 0.6f, 1e-5f);

    MenuManager_New& menu = *MenuManager_New::staticscript;
    eng::GameObject& about = object("Canvas/SettingsUI/About");
    // b_about begins false, so the passes open, close and open the panel again. The flag and the
    // object must agree after each, and the last pass leaves it open for the SettingsOut call
    // below.
    for (bool open : {true, false, true}) {
        SCOPED_TRACE(open);
        if (menu.b_about) menu.AboutInfoOut();
        else menu.AboutInfoIn();
        EXPECT_EQ(menu.b_about, open);
        EXPECT_EQ(about.activeSelf(), open);
    }

    menu.SettingsOut(); // with the about panel open: both close
    EXPECT_FALSE(about.activeSelf());
    EXPECT_FALSE(menu.b_about);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None);
    // Closing is bracketed the same way: still shown at 0.30 s, gone by 0.38 s. Not until then
    // does the state return to Menu.
    run(0.3f);
    EXPECT_TRUE(settings.activeSelf());
    run(0.08f);
    EXPECT_FALSE(settings.activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
    EXPECT_EQ(at("Canvas/SettingsUI/Panel"), glm::vec2(0, -1400));

    settingsIn(); // opens again from off screen
    // The same 0.52 s as the three waits of the first opening together, so a second opening must
    // take no longer.
    run(0.52f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Settings);
    EXPECT_EQ(at("Canvas/SettingsUI/Panel"), glm::vec2(0, 20));
}

TEST_F(MenuTest, AddCoinsRefreshesOnlyTheFirstScreenPresent) {
    // Set before the load, because the menu writes the balance into its coin text as it starts.
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 100);
    loadMenu();
    eng::Text& menuCoins = *object("Canvas/Page/TopBar/Coins").getComponent<eng::Text>();
    EXPECT_EQ(menuCoins.text, "100");
    // Each row takes away the screen that answered in the row before, which walks down the order
    // of choice: car selection, level selection, level, menu. With all four present, only the
    // first may log.
    struct Case {
        bool cars, levels, level, menu;
        const char* logged; // nullptr: no screen
    } cases[] = {{true, true, true, true, "in carselection"},
                 {false, true, true, true, "in levelselection"},
                 {false, false, true, true, "in levelcomplete"},
                 {false, false, false, true, "in menu"},
                 {false, false, false, false, nullptr}};
    const char* all[] = {"in carselection", "in levelselection", "in levelcomplete", "in menu"};
    eng::GameObject& screens = e.scene().createObject("Screens");
    auto& cars = screens.addComponent<game::CarSelectionUIHandler>();
    auto& levels = screens.addComponent<game::LevelSelectionManager>();
    auto& level = screens.addComponent<game::UIHandler>();
    // Kept aside because the last row clears staticscript, and the rows before it need the pointer
    // to set it again.
    MenuManager_New* menu = MenuManager_New::staticscript.get();
    int expected = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "none");
        // The four statics are set by hand on each pass, so the row alone decides which screens
        // count as present, whatever adding the components did to them.
        game::CarSelectionUIHandler::staticscript = c.cars ? &cars : nullptr;
        game::LevelSelectionManager::staticscript = c.levels ? &levels : nullptr;
        game::UIHandler::staticscript = c.level ? &level : nullptr;
        MenuManager_New::staticscript = c.menu ? menu : nullptr;
        const std::size_t from = eng::Log::lineCount();
        MenuManager_New::AddCoins(500);
        expected += 500;
        EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), expected);
        // Checks all four messages, so a second screen answering as well would fail. The test of
        // c.logged comes first because a string_view must not be made from a null pointer.
        for (const char* line : all)
            EXPECT_EQ(eng::Log::contains(line, from), c.logged && std::string_view(line) == c.logged) << line;
        // True just for the fourth row, where the menu is the one to refresh: its text must read
        // 100 + 4 * 500 = 2100. The balance itself is checked in each row, even with no screen at
        // all.
        if (c.menu && !c.level) {
            EXPECT_EQ(menuCoins.text, std::to_string(expected));
        }
    }
    game::CarSelectionUIHandler::staticscript.reset();
    game::LevelSelectionManager::staticscript.reset();
    game::UIHandler::staticscript.reset();

    // A balance that would overflow stays at the largest one.
    MenuManager_New::AddCoins(std::numeric_limits<int>::max());
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), std::numeric_limits<int>::max());
}

TEST_F(MenuTest, ASessionThatIsNotSavedIsToldOnTheMenuAndOnlyThen) {
    // The saving pass has to come first: opening the folder changes the store for the rest of the
    // test.
    for (bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving" : "not saving");
        // A save the store may not touch (here a folder) leaves the session unsaved.
        if (!saving) eng::prefs().open(dir.string());
        // Confirms the set-up itself, so a store that copes with the folder after all is not
        // mistaken for a missing message.
        ASSERT_EQ(eng::prefs().access() == eng::PreferenceStore::Access::Saving, saving);
        const std::size_t from = eng::Log::lineCount();
        loadMenu();
        eng::GameObject& box = object("Canvas/Message");
        // The box is hidden by a scale of zero and not by its active flag, so its scale is what
        // shows whether the player has been told.
        EXPECT_EQ(box.transform().localScale().x, 0.0f);
        run(1.5f); // told once the menu has come in
        EXPECT_EQ(box.transform().localScale().x, saving ? 0.0f : 1.0f);
        EXPECT_EQ(object("Canvas/Message/Text").getComponent<eng::Text>()->text,
                  saving ? "" : MenuManager_New::kUnsavedMessage);
        EXPECT_EQ(eng::Log::contains("told the player this session is not saved", from), !saving);
    }
}

// The real scene file: everything the menu needs is wired, and every button animates.
TEST(MenuSceneTest, TheMenuSceneFileStartsItsShowAndOpensTheSettings) {
    testsupport::RealGame game("menu-scene");
    ASSERT_TRUE(game.ready());
    {
        eng::Engine& e = game.engine();
        ASSERT_TRUE(e.loadScene("MenuScene"));
        // Three seconds, well past the 1.72 s title reveal and the opening of the pop-up.
        for (int i = 0; i < 180; ++i) e.frame(1.0 / 60.0);
        ASSERT_EQ(e.scene().name(), "MenuScene");
        EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu);
        ASSERT_TRUE(MenuManager_New::staticscript);
        ASSERT_TRUE(game::SoundManager::staticscript);
        eng::AudioSource* music = game::SoundManager::staticscript->audio_menu.get();
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(music->clip, "menu_music");
        for (const auto& piece : {"A", "B", "C"}) {
            auto* title = game::TitleAnimationHandler::staticscript.get();
            ASSERT_NE(title, nullptr);
            eng::GameObject* g = std::string(piece) == "A"   ? title->mg_titlePieceA.get()
                                 : std::string(piece) == "B" ? title->mg_titlePieceB.get()
                                                             : title->mg_titlePieceC.get();
            ASSERT_NE(g, nullptr) << piece;
            EXPECT_EQ(g->getComponent<eng::Image>()->fillAmount, 1.0f) << piece;
        }
        ASSERT_TRUE(game::MenuManager::staticscript);
        EXPECT_TRUE(game::MenuManager::staticscript->script_menuUI->gameObject().activeInHierarchy());

        // Every button sends a command or flips the sound, and carries the press effect.
        std::vector<std::string> commands;
        // The true takes in inactive children, since buttons on closed panels must be wired as
        // well.
        for (eng::GameObject* root : e.scene().roots())
            for (eng::Button* b : root->getComponentsInChildren<eng::Button>(true)) {
                SCOPED_TRACE(b->gameObject().path());
                EXPECT_NE(b->gameObject().getComponent<game::ButtonClickAnimation>(), nullptr);
                ASSERT_FALSE(b->onClick.calls.empty());
                const eng::PersistentCall& call = b->onClick.calls[0];
                // A call may carry something other than text, and then get_if gives null and the
                // button adds no command. The method name is compared as spelled, so it must match
                // the scene file letter for letter.
                if (const auto* arg = std::get_if<std::string>(&call.argument); arg && call.method == "InputRecieved")
                    commands.push_back(*arg);
            }
        // The listed commands must be present; further ones are allowed, so a new button does not
        // break the test.
        for (const char* c : {"Play", "Upgrade", "Settings", "RateUs", "MoreGames", "MenuHome", "About"})
            EXPECT_NE(std::find(commands.begin(), commands.end(), c), commands.end()) << c;

        eng::GameObject* dispatcher = e.find("UIInputHandler");
        ASSERT_NE(dispatcher, nullptr);
        dispatcher->getComponent<game::UIInputHandler>()->startSequence(
            MenuManager_New::staticscript->SettingsIn(0.15f));
        // Forty frames are about 0.67 s, more than the 0.52 s the opening needs in the tests
        // above.
        for (int i = 0; i < 40; ++i) e.frame(1.0 / 60.0);
        EXPECT_EQ(SV::enum_MenuState, e_MenuState::Settings);
        ASSERT_TRUE(MenuManager_New::staticscript->mg_settingsUI);
        EXPECT_TRUE(MenuManager_New::staticscript->mg_settingsUI->activeInHierarchy());
        MenuManager_New::staticscript->AboutInfoIn();
        EXPECT_TRUE(MenuManager_New::staticscript->mg_aboutInfo->activeInHierarchy());
    }
}

} // namespace
