// The truck theme's selector on the level-selection screen: which of its three level
// buttons a save opens, what a tap on each starts, how a damaged truck progress is read,
// and what a won truck level stores.
#include "game/level/LevelFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/TruckProgress.hpp"
#include "game/frontend/DummyLevelSelection.hpp"

#include <optional>
#include <string>

namespace {

using game::DummyLevelSelection;
using game::TruckProgress;
using SV = game::StaticVariables;

const char* kScreen = R"({
  "name": "LevelSelection",
  "objects": [
    { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "active": false, "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Level1", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                        { "name": "Stars", "children": [ { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] },
        { "name": "Level2", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                        { "name": "Stars", "children": [ { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] },
        { "name": "Level3", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button" } ],
          "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                        { "name": "Stars", "children": [ { "name": "A", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "B", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
                          { "name": "C", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] } ] } ] } ] } ] },
    { "name": "TruckSelector", "components": [ { "type": "DummyLevelSelection", "mg_panel": "UI/Panel",
        "mg_levelButtons": ["UI/Panel/Level1", "UI/Panel/Level2", "UI/Panel/Level3"],
        "mg_locks": ["UI/Panel/Level1/Lock", "UI/Panel/Level2/Lock", "UI/Panel/Level3/Lock"],
        "mg_stars": ["UI/Panel/Level1/Stars", "UI/Panel/Level2/Stars", "UI/Panel/Level3/Stars"] } ] }
  ]
})";

class TruckSelectorTest : public leveltest::LevelFixture {
protected:
    DummyLevelSelection& open() {
        EXPECT_TRUE(e.loadSceneFromJson(kScreen, "LevelSelection"));
        e.frame(0.02);
        SV::enum_MenuState = game::e_MenuState::LevelSelection;
        auto* selector = e.find("TruckSelector")->getComponent<DummyLevelSelection>();
        selector->OpenPanel();
        return *selector;
    }
    bool locked(int level) {
        const std::string path = "UI/Panel/Level" + std::to_string(level);
        const bool lockShown = e.scene().find(path + "/Lock", true)->activeSelf();
        const bool interactable = e.scene().find(path, true)->getComponent<eng::Button>()->interactable;
        EXPECT_NE(lockShown, interactable) << path;
        return lockShown;
    }
};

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
        const std::size_t from = eng::Log::lineCount();
        open();
        EXPECT_TRUE(e.scene().find("UI/Panel", true)->activeSelf());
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
    struct Case {
        int level;
        bool starts;
    } cases[] = {{1, true}, {2, true}, {3, false}, {0, false}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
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
    SV::sv_sLoadScene.clear();
    selector.LevelSelected(1);
    EXPECT_EQ(SV::sv_sLoadScene, "");
}

TEST_F(TruckSelectorTest, AWonTruckLevelOpensTheNextAndKeepsItsBestStars) {
    struct Case {
        int progressBefore, won, stars;
        int progressAfter, starsAfter; // a worse result keeps the better one
        bool logged;
    } cases[] = {{1, 1, 2, 2, 2, false}, {2, 2, 3, 3, 3, false}, {3, 3, 1, 3, 1, false}, {3, 1, 1, 3, 2, false},
                 {1, 2, 1, 3, 3, false}, {1, 0, 3, 1, 0, true},  {1, 4, 3, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.won << " won with " << c.stars);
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
    EXPECT_EQ(lit(1), "**-");
    EXPECT_EQ(lit(2), "***");
    EXPECT_EQ(lit(3), "*--");
}

} // namespace
