// The level carousel: which tiles a save unlocks, dims and lets the player start, the medal
// of the centred level, swipes, the theme loader and what the screen makes of bad saves.
#include "game/level/LevelFixture.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SwipeCarousel.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/frontend/SelectedLevel.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

namespace {

using game::e_MenuState;
using game::LevelCarousel;
using game::LevelSelectionManager;
using game::SelectedLevel;
using SV = game::StaticVariables;

// Number of tiles that screenScene() builds. The row in kScreen runs from minXPos 1 to maxXPos 47,
// which is 1 + 23 * 2 for 24 tiles, and the tests expect 23 as the last index, so those numbers
// change along with this one.
constexpr int kTiles = 24;
const eng::Color kTileColour{0.2f, 0.5f, 1.0f, 1.0f};

// The screen as its scene file puts it together, without the looks: a row of 24 tiles
// two units apart (added below), the play button, the medal and the coins.
const char* kScreen = R"({
  "name": "LevelSelection",
  "objects": [
    { "name": "Carousel", "components": [ { "type": "SwipeCarousel" },
        { "type": "LevelCarousel", "obj": [], "minXPos": 1, "maxXPos": 47 } ], "children": [] },
    { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Play", "components": [ { "type": "RectTransform" }, { "type": "Image" },
          { "type": "Button" }, { "type": "CanvasGroup" }, { "type": "SlideUI" } ] },
      { "name": "LevelUI", "scale": 0, "components": [ { "type": "RectTransform" } ], "children": [
        { "name": "Badge", "scale": 0, "components": [ { "type": "RectTransform" },
            { "type": "Image", "sprite": "laid_out" } ] },
        { "name": "Money", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] } ] },
    { "name": "Screen", "components": [ { "type": "LevelSelectionManager", "script_select": "UI/Play",
        "mg_levelSelectionParent": "UI/LevelUI", "mImg_badge": "UI/LevelUI/Badge",
        "mtext_playerMoney": "UI/LevelUI/Money" } ] },
    { "name": "UIInputHandler", "components": [ { "type": "UIInputHandler" } ] }
  ]
})";

nlohmann::json screenScene() {
    nlohmann::json scene = nlohmann::json::parse(kScreen);
    // Picked by position: the carousel is the first object of kScreen and LevelCarousel its second
    // component, so that order has to stay.
    nlohmann::json& carousel = scene["objects"][0];
    for (int n = 1; n <= kTiles; ++n) {
        const std::string name = "Level_" + std::to_string(n);
        nlohmann::json tile = nlohmann::json::parse(R"({ "components": [ { "type": "SpriteRenderer" },
            { "type": "BoxCollider", "size": [1, 1, 0.02] }, { "type": "SelectedLevel" } ] })");
        tile["name"] = name;
        tile["components"][0]["color"] = {kTileColour.r, kTileColour.g, kTileColour.b, kTileColour.a};
        carousel["children"].push_back(tile);
        // obj is filled in level order, so index 0 holds level 1 and a carousel index is one less
        // than its level.
        carousel["components"][1]["obj"].push_back("Carousel/" + name);
    }
    return scene;
}

// Tests of the level screen on saves made up for the purpose. save() writes the two stored values,
// open() builds the screen from them, and the accessors read tiles, badge and play button from the
// live scene. levelSelect() and tap() try to start a level in two ways, and started() tells from
// the static state whether one did.
class LevelSelectionTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Without a LoadingPage in it, a started level stops at this empty scene and goes no
        // further.
        e.content().addScene("LoadScene", nlohmann::json::parse(R"({"name":"LoadScene","objects":[]})"));
    }

    /// Loads the screen on the saved state set so far and lets its entry finish.
    void open() {
        ASSERT_TRUE(e.loadSceneFromJson(screenScene().dump(), "LevelSelection"));
        run(3.0f); // slides, the level UI's scale-in and the medal's bounce
    }
    // progress is the highest level open to the play button, flags holds one character for each
    // level, starting with level 1. The two may disagree, and it is the screen's work to settle
    // that, so both have to be written before open().
    void save(int progress, const std::string& flags) {
        eng::prefs().setInt(SV::sv_iprefLevels, progress);
        eng::prefs().setString(SV::sv_LevelSelectionArray, flags);
    }
    static int progress() { return eng::prefs().getInt(SV::sv_iprefLevels); }

    eng::SwipeCarousel& swipe() { return *LevelCarousel::Instance->swipe; }
    eng::GameObject& tile(int level) {
        eng::GameObject* g = e.scene().find("Carousel/Level_" + std::to_string(level), true);
        EXPECT_NE(g, nullptr) << level;
        return *g;
    }
    // Looks at the collider alone. tap() calls onTap() directly and passes it by, so it tests the
    // tile's own refusal of a locked level.
    bool tappable(int level) { return tile(level).getComponent<eng::BoxCollider>()->enabled(); }
    eng::Color colour(int level) { return tile(level).getComponent<eng::SpriteRenderer>()->color; }
    eng::Image& badge() { return *e.scene().find("UI/LevelUI/Badge", true)->getComponent<eng::Image>(); }
    float badgeScale() { return badge().transform().localScale().x; }
    eng::Button& play() { return *e.scene().find("UI/Play", true)->getComponent<eng::Button>(); }

    /// Sends "LevelSelect" with the carousel on `index`; the level whose scene is then
    /// loading, or nullopt when nothing started.
    std::optional<int> levelSelect(int index) {
        // index counts from 0, the result from 1: index 3 gives level 4. The target is cleared
        // first, or a start from an earlier call would be taken for a new one.
        swipe().currentIndex = index;
        SV::sv_sLoadScene.clear();
        SV::sv_ilevelSelected = 0;
        e.find("UIInputHandler")->getComponent<game::UIInputHandler>()->InputRecieved("LevelSelect");
        return started();
    }
    std::optional<int> tap(int level) {
        SV::sv_sLoadScene.clear();
        SV::sv_ilevelSelected = 0;
        tile(level).getComponent<SelectedLevel>()->onTap();
        return started();
    }
    std::optional<int> started() const {
        // The target scene is written as soon as a level starts, so no frame has to pass before
        // the result is read. Each level started here is expected in theme 1.
        if (SV::sv_sLoadScene.empty()) return std::nullopt;
        EXPECT_EQ(SV::sv_sLoadScene, "Game_Theme_1");
        EXPECT_EQ(SV::sv_iThemeNumber, 1);
        return SV::sv_ilevelSelected;
    }
    /// A finger pressed mid-screen, dragged `dx` pixels in a few moves and lifted.
    void drag(float dx) {
        const glm::vec2 from{640.0f, 360.0f};
        e.input().queueTouchDown(1, from);
        e.frame(0.02);
        for (int i = 1; i <= 4; ++i) {
            // A frame for each quarter of the way, so the carousel sees a moving finger and not a
            // jump: for 80 pixels x goes 660, 680, 700, 720.
            e.input().queueTouchMove(1, from + glm::vec2(dx * static_cast<float>(i) / 4.0f, 0.0f));
            e.frame(0.02);
        }
        e.input().queueTouchUp(1, from + glm::vec2(dx, 0.0f));
        e.frame(0.02);
    }
};

TEST_F(LevelSelectionTest, AFreshSaveOffersOnlyTheFirstLevel) {
    game::SavedProgress::CreateDefaults();
    open();
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelSelection);
    EXPECT_EQ(SV::mCurrentScene, game::e_SCENE_STATE::LevelSelection);
    EXPECT_EQ(swipe().currentIndex, 0);
    EXPECT_EQ(colour(1), kTileColour);
    for (int level = 2; level <= kTiles; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(colour(level), LevelCarousel::kLockedColour);
        EXPECT_FALSE(tappable(level));
    }
    EXPECT_TRUE(tappable(1));
    EXPECT_EQ(badge().sprite, "laid_out") << "no medal: the badge stays as laid out";
    EXPECT_EQ(badgeScale(), 0.0f);
    EXPECT_EQ(e.scene().find("UI/LevelUI/Money")->getComponent<eng::Text>()->text, "0");

    EXPECT_TRUE(play().interactable);
    // Levels 2, 6 and 24. The play button follows the carousel on the next frame, hence the step
    // before it is checked.
    for (int index : {1, 5, 23}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(levelSelect(index), std::nullopt);
        e.frame(0.02);
        EXPECT_FALSE(play().interactable) << "the play button looks disabled on a locked level";
        EXPECT_LT(play().gameObject().getComponent<eng::CanvasGroup>()->alpha, 1.0f);
    }
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 300);
    e.frame(0.02);
    EXPECT_EQ(e.scene().find("UI/LevelUI/Money")->getComponent<eng::Text>()->text, "300");

    EXPECT_EQ(tap(2), std::nullopt);
    // Both ways start level 1. The scene is only replaced on the frame that follows, so the screen
    // is still there for the second attempt.
    EXPECT_EQ(tap(1), 1);
    EXPECT_EQ(levelSelect(0), 1);
    e.frame(0.02);
    EXPECT_EQ(e.scene().name(), "LoadScene");
}

TEST_F(LevelSelectionTest, ATileFlagRaisesProgressAndAVideoUnlockNeverLowersIt) {
    // Flags are set for levels 1, 2, 3 and 6, so the highest one lifts progress from 3 to 6 and
    // the row centres on index 5. Level 4 lights up because it is not above 6, yet without a flag
    // of its own it takes no tap.
    save(3, "1110010000");
    open();
    EXPECT_EQ(progress(), 6) << "the tile of level 6 reads its flag";
    EXPECT_EQ(swipe().currentIndex, 5);
    EXPECT_EQ(colour(4), kTileColour);
    EXPECT_EQ(colour(7), LevelCarousel::kLockedColour);
    EXPECT_FALSE(tappable(4)) << "startable with the play button, but its flag is not set";
    EXPECT_EQ(levelSelect(6), std::nullopt);

    // Progress is the higher of the two values: unlocking level 3 leaves the 10, unlocking level
    // 12 makes it 12.
    eng::prefs().setInt(SV::sv_iprefLevels, 10);
    tile(3).getComponent<SelectedLevel>()->UnLockThisLevel();
    EXPECT_EQ(progress(), 10);
    // Index 11 is level 12, past the ten characters saved above, so the write has to reach beyond
    // the saved string.
    game::SavedProgress::WriteFlag(SV::sv_LevelSelectionArray, 11, '1');
    tile(12).getComponent<SelectedLevel>()->UnLockThisLevel();
    e.frame(0.02);
    EXPECT_EQ(progress(), 12);
    EXPECT_TRUE(tappable(12));
    EXPECT_EQ(colour(12), kTileColour) << "an unlocked tile lights up while the screen shows";
    EXPECT_EQ(colour(13), LevelCarousel::kLockedColour);

    EXPECT_EQ(levelSelect(12), std::nullopt);
    EXPECT_EQ(levelSelect(3), 4);
    EXPECT_EQ(levelSelect(4), 5);
}

TEST_F(LevelSelectionTest, BadSavesShowASaneScreenAndKeepTheProgress) {
    // index is the tile centred on entry, storedAfter the progress kept in the preferences. The
    // higher of progress and the highest set flag wins, with 1 as the least. Numbers above the
    // last level centre on index 23 and stay stored, so 25 and 40 are not cut down, but flags past
    // the 24th are ignored: 40 of them give 24. An unreadable or missing flag counts as not set,
    // so 1x1?1 opens levels 1, 3 and 5 to taps.
    struct Case {
        int progress;
        std::string flags;
        int index, storedAfter;
        std::vector<int> tappable, untappable;
        const char* logged;
    } cases[] = {
        {25, std::string(24, '1'), 23, 25, {1, 24}, {}, nullptr},
        {40, "1111", 23, 40, {1, 4}, {5, 24}, "beyond the last level"},
        {0, "1000000000", 0, 1, {1}, {2}, "below the first level"},
        {-5, "1000000000", 0, 1, {1}, {2}, "below the first level"},
        {3, "1", 2, 3, {1}, {2, 3, 24}, "cover 1 of 24 levels"},
        {3, "", 2, 3, {}, {1, 2}, "cover 0 of 24 levels"},
        {3, "1x1?1", 4, 5, {1, 3, 5}, {2, 4}, "levels 2, 4 are neither 0 nor 1"},
        {2, std::string(40, '1'), 23, 24, {1, 24}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.progress) + " \"" + c.flags + "\"");
        save(c.progress, c.flags);
        const std::size_t from = eng::Log::lineCount();
        open();
        EXPECT_EQ(swipe().currentIndex, c.index);
        EXPECT_EQ(progress(), c.storedAfter);
        for (int level : c.tappable) EXPECT_TRUE(tappable(level)) << level;
        for (int level : c.untappable) EXPECT_FALSE(tappable(level)) << level;
        if (c.logged) {
            EXPECT_TRUE(eng::Log::contains(c.logged, from)) << c.logged;
        }
        EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), c.flags) << "not rewritten here";
    }
}

TEST_F(LevelSelectionTest, TheCentredLevelShowsItsMedalOnEntryAndAfterASwipe) {
    struct Case {
        int stars;
        const char* medal; // nullptr: none
    } cases[] = {{0, nullptr},      {1, "medal_bronze"}, {2, "medal_silver"},
                 {3, "medal_gold"}, {7, nullptr},        {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        save(2, "11");
        // Both levels get the same stars, so one expectation holds before the swipe and after it.
        // Only 1 to 3 have a medal; 7 and -1 count as none, like 0.
        eng::prefs().setInt(game::SavedProgress::StarsKey(1), c.stars);
        eng::prefs().setInt(game::SavedProgress::StarsKey(2), c.stars);
        open(); // centred on level 2
        EXPECT_EQ(badge().sprite, c.medal ? c.medal : "laid_out");
        EXPECT_FLOAT_EQ(badgeScale(), c.medal ? 1.0f : 0.0f);

        drag(80.0f); // one step and a half to the right: back to level 1
        EXPECT_EQ(swipe().currentIndex, 0);
        EXPECT_FALSE(LevelSelectionManager::staticscript->mb_userLevelSwipe) << "shown once the finger lifts";
        // The swipe hides the old medal at once; the new one needs the following 1.2 s to scale
        // in.
        EXPECT_EQ(badgeScale(), 0.0f);
        run(1.2f);
        EXPECT_EQ(badge().sprite, c.medal ? c.medal : "laid_out");
        EXPECT_FLOAT_EQ(badgeScale(), c.medal ? 1.0f : 0.0f);
    }
}

TEST_F(LevelSelectionTest, ARowMovedExactlyTheSwipeDistanceIsNoSwipe) {
    save(1, "1");
    open();
    eng::Transform& row = e.scene().find("Carousel")->transform();
    e.input().queueTouchDown(1, {640.0f, 360.0f});
    e.frame(0.02);
    ASSERT_TRUE(swipe().fingerDown());
    auto& swiped = LevelSelectionManager::staticscript->mb_userLevelSwipe;
    // The row is placed by hand, since a drag would not land exactly on the limit. At the limit
    // itself nothing counts yet, only beyond it, as 0.16 does.
    row.setLocalPosition({LevelCarousel::kSwipeDistance, 0.0f, 0.0f});
    e.frame(0.02);
    EXPECT_FALSE(swiped);
    row.setLocalPosition({0.16f, 0.0f, 0.0f});
    e.frame(0.02);
    EXPECT_TRUE(swiped);
}

TEST_F(LevelSelectionTest, TheThemeLoaderStartsOnlyLevelsOneToTwentyFive) {
    save(1, "1");
    open();
    // chosen goes into sv_iInitialLevel. From 1 to 25 it becomes the selected level, in theme 1.
    // Outside that range level and theme stay as they were and the current theme's scene loads: 26
    // with theme 2 opens Game_Theme_2. With theme 0 or 5 there is nothing to load.
    struct Case {
        int chosen, levelBefore, themeBefore;
        int levelAfter, themeAfter;
        const char* loads; // nullptr: nothing
    } cases[] = {{5, 0, 0, 5, 1, "Game_Theme_1"},  {25, 3, 2, 25, 1, "Game_Theme_1"}, {0, 7, 1, 7, 1, "Game_Theme_1"},
                 {26, 7, 1, 7, 1, "Game_Theme_1"}, {26, 2, 2, 2, 2, "Game_Theme_2"},  {0, 0, 0, 0, 0, nullptr},
                 {-3, 4, 5, 4, 5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        SV::sv_iInitialLevel = c.chosen;
        SV::sv_ilevelSelected = c.levelBefore;
        SV::sv_iThemeNumber = c.themeBefore;
        SV::sv_sLoadScene.clear();
        LevelSelectionManager::staticscript->ThemeLoad();
        EXPECT_EQ(SV::sv_ilevelSelected, c.levelAfter);
        EXPECT_EQ(SV::sv_iThemeNumber, c.themeAfter);
        EXPECT_EQ(SV::sv_sLoadScene, c.loads ? c.loads : "");
    }
}

TEST_F(LevelSelectionTest, TilesTakeTheirLevelFromTheirName) {
    // The number is what stands between the first underscore and the next one or the end, and it
    // must be digits throughout: Level_3a gives no level instead of 3.
    const std::pair<const char*, std::optional<int>> names[] = {{"Level_12", 12},          {"Level_1", 1},
                                                                {"Tile_7_copy", 7},        {"Level12", std::nullopt},
                                                                {"Level_", std::nullopt},  {"Level_x", std::nullopt},
                                                                {"Level_3a", std::nullopt}};
    for (const auto& [name, level] : names) EXPECT_EQ(SelectedLevel::LevelOfName(name), level) << name;

    // A tile without a number is left as laid out and starts nothing.
    save(5, "11111");
    nlohmann::json scene = screenScene();
    auto& misnamed = scene["objects"][0]["children"][2];
    misnamed["name"] = "Level3";
    misnamed["scale"] = {1.0, 1.0, 1.0};
    // obj refers to the tile by path, so the entry has to follow the new name.
    scene["objects"][0]["components"][1]["obj"][2] = "Carousel/Level3";
    const std::size_t from = eng::Log::lineCount();
    ASSERT_TRUE(e.loadSceneFromJson(scene.dump(), "LevelSelection"));
    // One frame only: a pop started on entry would still be running and be caught by isTweening().
    e.frame(0.02);
    eng::GameObject& bad = *e.scene().find("Carousel/Level3");
    EXPECT_TRUE(eng::Log::contains("\"Level3\" has no level number", from));
    EXPECT_EQ(bad.getComponent<SelectedLevel>()->CurrentLevel, 0);
    EXPECT_FALSE(eng::tween::isTweening(bad.transform())) << "no pop";
    EXPECT_TRUE(bad.getComponent<eng::BoxCollider>()->enabled());
    bad.getComponent<SelectedLevel>()->onTap();
    EXPECT_TRUE(SV::sv_sLoadScene.empty());
}

TEST_F(LevelSelectionTest, TilesFanOutAroundTheCentredOne) {
    save(1, "1");
    open();
    const LevelCarousel& row = *LevelCarousel::Instance;
    // d is the distance from the centred tile in tiles, negative to the left. x is 2 * d and the
    // yaw -20 * d degrees, so d = -2 gives -4 and 40. z falls by 0.005 for each tile of distance
    // but stops after three: 3.5 and -5 both end at 0.535.
    struct Case {
        float d;
        glm::vec3 position;
        float yaw;
    } cases[] = {{0.0f, {0.0f, 0.4f, 0.55f}, 0.0f},    {1.0f, {2.0f, 0.4f, 0.545f}, -20.0f},
                 {-2.0f, {-4.0f, 0.4f, 0.54f}, 40.0f}, {0.5f, {1.0f, 0.4f, 0.5475f}, -10.0f},
                 {3.5f, {7.0f, 0.4f, 0.535f}, -70.0f}, {-5.0f, {-10.0f, 0.4f, 0.535f}, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const LevelCarousel::TilePose p = row.TileLayout(c.d);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(p.position.y, c.position.y, 1e-6f);
        EXPECT_NEAR(p.position.z, c.position.z, 1e-6f);
        EXPECT_EQ(p.euler, glm::vec3(0.0f, c.yaw, 0.0f));
        EXPECT_EQ(p.scale, glm::vec3(16.0f / 12.0f, 16.0f / 12.0f, 16.0f));
    }
    // The tiles stand where the layout puts them for the carousel's position.
    const float v = swipe().smoothedPosition();
    // A tile's distance is its index minus the carousel's position: with level 1 centred, v is
    // near 0 and level 4 stands about 3 away, near x = 6.
    for (int level : {1, 4}) {
        const glm::vec3 want = row.TileLayout(static_cast<float>(level - 1) - v).position;
        const glm::vec3 at = tile(level).transform().localPosition();
        EXPECT_NEAR(at.x, want.x, 1e-5f);
        EXPECT_NEAR(at.z, want.z, 1e-6f);
        EXPECT_EQ(tile(level).transform().localScale(), row.TileLayout(0.0f).scale) << "popped in";
    }
}

TEST_F(LevelSelectionTest, TheSceneFileWiresUpTwentyFourTiles) {
    std::ifstream file(std::string(PARKADE_CONTENT_DIR) + "/scenes/LevelSelection.json");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    game::SavedProgress::CreateDefaults();
    ASSERT_TRUE(e.loadSceneFromJson(text.str(), "LevelSelection"));
    run(2.5f);
    ASSERT_TRUE(LevelCarousel::Instance);
    ASSERT_TRUE(LevelSelectionManager::staticscript);
    ASSERT_TRUE(game::SoundManager::staticscript);
    ASSERT_TRUE(game::SoundManager::staticscript->audio_levelSelection);
    EXPECT_EQ(game::SoundManager::staticscript->audio_levelSelection->clip, "page_levels");
    EXPECT_NE(e.find("UIInputHandler"), nullptr);
    const LevelCarousel& row = *LevelCarousel::Instance;
    ASSERT_EQ(row.obj.size(), 24u);
    for (std::size_t i = 0; i < row.obj.size(); ++i) {
        ASSERT_TRUE(row.obj[i]);
        auto* level = row.obj[i]->gameObject().getComponent<SelectedLevel>();
        ASSERT_NE(level, nullptr);
        // A tile's place in obj has to agree with its number, because the carousel's index is
        // turned into a level as index + 1.
        EXPECT_EQ(level->CurrentLevelIs(), static_cast<int>(i) + 1);
        EXPECT_EQ(level->mtext_levelNumber->text, std::to_string(i + 1));
        // A fresh save opens level 1 only, so the lock shows from the second tile on.
        EXPECT_EQ(level->mg_lock->activeSelf(), i > 0);
    }
    const eng::SwipeCarousel& s = *row.swipe;
    EXPECT_EQ(s.maxIndex, 23);
    EXPECT_EQ(s.stepWidth, 55.0f); // 1280 / 23 in whole pixels
    EXPECT_EQ(s.dragArea, (eng::Rect{0.0f, 0.0f, 1280.0f, 720.0f}));
    EXPECT_FALSE(s.edgeTaps);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelSelection);
}

} // namespace
