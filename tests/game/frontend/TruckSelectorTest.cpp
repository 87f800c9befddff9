// The truck theme's selector on the level-selection screen: which of its three level
// buttons a save opens, what a tap on each starts, how a damaged truck progress is read,
// what a won truck level stores, and the best times the buttons show.
#include "game/level/LevelFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/TruckProgress.hpp"
#include "game/frontend/DummyLevelSelection.hpp"
#include "game/level/BestTimes.hpp"

#include <optional>
#include <string>

namespace {

using game::DummyLevelSelection;
using game::TruckProgress;
using SV = game::StaticVariables;

// Each level button carries a lock that starts shown, a best-time label that starts hidden and
// three star images. The selector's four lists run in the same order, so entry 0 of each belongs
// to Level1. The selector sits outside the panel, which starts inactive, and so is active itself
// before the panel opens.
const char* kScreen = R"({
  "name": "LevelSelection",
  "objects": [
    { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "active": false, "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Level1", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                        { "name": "Best", "active": false, "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
                        { "name": "Stars", "children": [ { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] },
        { "name": "Level2", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                        { "name": "Best", "active": false, "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
                        { "name": "Stars", "children": [ { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] },
        { "name": "Level3", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                        { "name": "Best", "active": false, "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
                        { "name": "Stars", "children": [ { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] } ] } ] },
    { "name": "TruckSelector", "components": [ { "type": "DummyLevelSelection", "mg_panel": "UI/Panel",
        "mg_levelButtons": ["UI/Panel/Level1", "UI/Panel/Level2", "UI/Panel/Level3"],
        "mg_locks": ["UI/Panel/Level1/Lock", "UI/Panel/Level2/Lock", "UI/Panel/Level3/Lock"],
        "mg_stars": ["UI/Panel/Level1/Stars", "UI/Panel/Level2/Stars", "UI/Panel/Level3/Stars"],
        "mtext_bests": ["UI/Panel/Level1/Best", "UI/Panel/Level2/Best", "UI/Panel/Level3/Best"] } ] }
  ]
})";

class TruckSelectorTest : public leveltest::LevelFixture {
protected:
    // Loads a fresh copy of the screen on each call, while saved values stay, so a test writes its
    // progress first and then opens. The returned reference belongs to the scene just loaded.
    DummyLevelSelection& open() {
        EXPECT_TRUE(e.loadSceneFromJson(kScreen, "LevelSelection"));
        e.frame(0.02);
        // Set by hand because this scene has no menu to do it; with the state None,
        // LevelSelected() starts nothing.
        SV::enum_MenuState = game::e_MenuState::LevelSelection;
        auto* selector = e.find("TruckSelector")->getComponent<DummyLevelSelection>();
        selector->OpenPanel();
        return *selector;
    }
    // Reads the lock twice, from the lock picture and from the button, and expects the two to
    // disagree: a shown lock goes with a button that can't be pressed. activeSelf() keeps the
    // answer independent of the panel's own state.
    bool locked(int level) {
        const std::string path = "UI/Panel/Level" + std::to_string(level);
        const bool lockShown = e.scene().find(path + "/Lock", true)->activeSelf();
        const bool interactable = e.scene().find(path, true)->getComponent<eng::Button>()->interactable;
        EXPECT_NE(lockShown, interactable) << path;
        return lockShown;
    }
};

// Progress is the number of open levels and is held to 1..3: -5 becomes 1 and 9 becomes 3, each
// with a log line, while a missing key counts as 1 without one.
TEST_F(TruckSelectorTest, ButtonsBeyondTheTruckProgressStayLockedAndADamagedProgressIsClamped) {
    struct Case {
        std::optional<int> stored; // nullopt: never written
        int open;                  // levels that can be started
        bool logged;
    } cases[] = {// a fresh save first: keys are never deleted
                 {std::nullopt, 1, false},
                 {1, 1, false},
                 {2, 2, false},
                 {3, 3, false},
                 {0, 1, true},
                 {-5, 1, true},
                 {9, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        if (c.stored) eng::prefs().setInt(TruckProgress::kLevelsKey, *c.stored);
        // Taken before the screen opens, so a clamp message from an earlier row can't satisfy this
        // one.
        const std::size_t from = eng::Log::lineCount();
        open();
        EXPECT_TRUE(e.scene().find("UI/Panel", true)->activeSelf());
        // With two levels open this expects false, false, true: levels 1 and 2 are free and level
        // 3 is locked.
        for (int level = 1; level <= 3; ++level) EXPECT_EQ(locked(level), level > c.open) << level;
        EXPECT_EQ(eng::Log::contains("Stored truck progress", from), c.logged);
        // Clamped once, it stays what it was clamped to; the car park's progress is untouched.
        if (c.stored) {
            EXPECT_EQ(eng::prefs().getInt(TruckProgress::kLevelsKey), c.open);
        }
        EXPECT_FALSE(eng::prefs().hasKey(SV::sv_iprefLevels));
    }
}

TEST_F(TruckSelectorTest, AnOpenLevelStartsInTheTruckSceneWithTheTruckTheme) {
    eng::prefs().setInt(TruckProgress::kLevelsKey, 2);
    DummyLevelSelection& selector = open();
    // With progress 2, level 3 is refused as locked, and 0, 4 and -1 are refused because no such
    // level exists.
    struct Case {
        int level;
        bool starts;
    } cases[] = {{1, true}, {2, true}, {3, false}, {0, false}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // These three values differ from what a start writes, so a refused tap must leave them all
        // alone and an accepted one must replace them all. A tap on level 2 has to end with theme
        // 2, level 2 and "Game_Theme_2".
        SV::sv_iThemeNumber = 1;
        SV::sv_ilevelSelected = 7;
        SV::sv_sLoadScene = "LevelSelection";
        selector.LevelSelected(c.level);
        EXPECT_EQ(SV::sv_iThemeNumber, c.starts ? 2 : 1);
        EXPECT_EQ(SV::sv_ilevelSelected, c.starts ? c.level : 7);
        EXPECT_EQ(SV::sv_sLoadScene, c.starts ? "Game_Theme_2" : "LevelSelection");
    }
    // While the screen moves, its buttons wait.
    SV::enum_MenuState = game::e_MenuState::None;
    // Level 1 is open, so the menu state alone can hold this tap back; the cleared name would show
    // any write.
    SV::sv_sLoadScene.clear();
    selector.LevelSelected(1);
    EXPECT_EQ(SV::sv_sLoadScene, "");
}

// A win on level n raises progress to n + 1, but not above 3 and not below what was stored:
// winning level 1 with progress 3 leaves 3. A level outside 1..3 is logged and stores nothing.
TEST_F(TruckSelectorTest, AWonTruckLevelOpensTheNextAndKeepsItsBestStars) {
    // The rows share one save and their order matters. Level 1 earns 2 stars in the first row, so
    // its 1-star win in the fourth still reads 2; level 2 likewise keeps 3 in the fifth.
    struct Case {
        int progressBefore, won, stars;
        int progressAfter, starsAfter; // a worse result keeps the better one
        bool logged;
    } cases[] = {{1, 1, 2, 2, 2, false}, {2, 2, 3, 3, 3, false}, {3, 3, 1, 3, 1, false}, {3, 1, 1, 3, 2, false},
                 {1, 2, 1, 3, 3, false}, {1, 0, 3, 1, 0, true},  {1, 4, 3, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.won << " won with " << c.stars);
        // Progress is set anew for each row, but the stars are left to build up from row to row.
        eng::prefs().setInt(TruckProgress::kLevelsKey, c.progressBefore);
        const std::size_t from = eng::Log::lineCount();
        TruckProgress::Won(c.won, c.stars);
        EXPECT_EQ(TruckProgress::Levels(), c.progressAfter);
        EXPECT_EQ(TruckProgress::ReadStars(c.won), c.starsAfter);
        EXPECT_EQ(eng::Log::contains("the truck theme has levels 1..3", from), c.logged);
    }
    // The car park's stars are not the truck's.
    EXPECT_FALSE(eng::prefs().hasKey("Game_LevelStars_2"));
    // The selector shows them.
    open();
    // Spells a level's stars as text from left to right, '*' for an image with the "star" sprite
    // and '-' for any other.
    auto lit = [&](int level) {
        std::string s;
        for (const char* star : {"A", "B", "C"})
            s += e.scene().find("UI/Panel/Level" + std::to_string(level) + "/Stars/" + star, true)
                             ->getComponent<eng::Image>()
                             ->sprite == "star"
                     ? '*'
                     : '-';
        return s;
    };
    // These are the best results the table left behind. The last row left progress at 1, so levels
    // 2 and 3 show their stars although they are locked.
    EXPECT_EQ(lit(1), "**-");
    EXPECT_EQ(lit(2), "***");
    EXPECT_EQ(lit(3), "*--");
}

TEST_F(TruckSelectorTest, EachWonOpenLevelShowsItsOwnBestTime) {
    // Truck level n keeps its best under 100 + n; the car park's level n is another level.
    eng::prefs().setInt(TruckProgress::kLevelsKey, 2);
    // Times are stored in milliseconds: 65300 is 65.3 s and reads "1:05.3".
    eng::prefs().setInt(game::BestTimes::Key(101), 65300);
    eng::prefs().setInt(game::BestTimes::Key(2), 30000);   // car-park level 2: not the truck's
    eng::prefs().setInt(game::BestTimes::Key(103), 90000); // a best of a level still locked
    open();
    // Level 2 is open but has no time under key 102, and level 3 has a time but is locked, so both
    // labels stay hidden for different reasons.
    struct Case {
        int level;
        const char* shown; // nullptr: hidden
    } cases[] = {{1, "Best 1:05.3"}, {2, nullptr}, {3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const eng::GameObject* best = e.scene().find("UI/Panel/Level" + std::to_string(c.level) + "/Best", true);
        EXPECT_EQ(best->activeSelf(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(best->getComponent<eng::Text>()->text, c.shown);
        }
    }
    // A new best shows the next time the panel opens; so does the level it unlocked.
    SV::enum_MenuState = game::e_MenuState::LevelSelection;
    // 59.96 s rounds to 60.0 at one decimal, and the label must carry that into the minutes:
    // "1:00.0", not "0:60.0".
    eng::prefs().setInt(game::BestTimes::Key(101), 59960);
    // Raises progress from 2 to 3, which lets the time already stored under key 103 appear. Level
    // 2 is now won, but this call stores no time for it, so its label stays hidden.
    TruckProgress::Won(2, 3);
    e.find("TruckSelector")->getComponent<DummyLevelSelection>()->OpenPanel();
    EXPECT_EQ(e.scene().find("UI/Panel/Level1/Best", true)->getComponent<eng::Text>()->text, "Best 1:00.0");
    EXPECT_TRUE(e.scene().find("UI/Panel/Level3/Best", true)->activeSelf());
    EXPECT_FALSE(e.scene().find("UI/Panel/Level2/Best", true)->activeSelf());
}

} // namespace
