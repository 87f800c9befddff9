// The way between scenes: splash to menu, every change through the loading screen, and the
// commands the buttons send.
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/core/XMLMenu.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using game::e_MenuState;
using SV = game::StaticVariables;

// Runs one engine in steps of 0.02 s over small scenes held in memory. A test loads a scene, sets
// the static state in SV, lets send() pass a command to the scene's UIInputHandler and has
// through() follow the change by way of LoadScene. SV is static and outlives the engine, so it is
// reset both before and after each test.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        SV::reset();
        // Static as well: left true by an earlier test, it would keep the splash from handing over
        // to the menu.
        game::XMLMenu::s_handedOver = false;
        auto& c = e.content();
        c.addScene("Splash",
                   nlohmann::json::parse(
                       R"({"name":"Splash","objects":[{"name":"Splash","components":[{"type":"XMLMenu"}]}]})"));
        c.addScene("MenuScene", scene("MenuScene"));
        c.addScene("LoadScene", nlohmann::json::parse(R"({"name":"LoadScene","objects":[
            {"name":"Bar","components":[{"type":"Image"}]},
            {"name":"Caption","components":[{"type":"Text"}]},
            {"name":"Page","components":[{"type":"LoadingPage","_progressBar":"Bar","_LoadingText":"Caption"}]},
            {"name":"Survivor","components":[{"type":"DontDestroyOnLoad"}]}]})"));
        for (const char* n : {"CarSelection", "Game_Theme_1", "Game_Theme_2"}) c.addScene(n, scene(n));
        // Big enough to take several frames to build in the background.
        nlohmann::json big = scene("LevelSelection");
        for (int i = 0; i < 40; ++i) big["objects"].push_back({{"name", "Tile_" + std::to_string(i)}});
        c.addScene("LevelSelection", big);
    }
    void TearDown() override { SV::reset(); }

    static nlohmann::json scene(const std::string& name) {
        nlohmann::json j = nlohmann::json::parse(
            R"({"objects":[{"name":"UIInputHandler","components":[{"type":"UIInputHandler"}]}]})");
        j["name"] = name;
        return j;
    }
    void frames(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame: 1.9 s gives 95 frames even if
        // the float product falls just short of 95, where plain truncation would give 94.
        const int n = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < n; ++i) e.frame(0.02);
    }
    void send(const std::string& command) {
        eng::GameObject* d = e.find("UIInputHandler");
        ASSERT_NE(d, nullptr) << "in " << e.scene().name();
        d->getComponent<game::UIInputHandler>()->InputRecieved(command);
    }
    /// Follows a change through the loading screen; the name of the scene reached.
    std::string through() {
        // A change asked for by a command takes effect on the next frame, so one step is enough to
        // stand in LoadScene.
        e.frame(0.02);
        EXPECT_EQ(e.scene().name(), "LoadScene");
        // 125 frames. The bar test below still finds the loading screen waiting after 96, so the
        // run has to be clearly longer than that to reach the target.
        frames(2.5f);
        return e.scene().name();
    }

    eng::Engine e;
};

TEST_F(SceneFlowTest, TheSplashHandsOverToTheMenuOncePerLaunch) {
    ASSERT_TRUE(e.loadScene("Splash"));
    e.frame(0.02);
    frames(0.2f);
    EXPECT_EQ(e.scene().name(), "MenuScene");
    // s_handedOver is not cleared between the two visits, so this one counts as the same launch.
    // It gets 25 frames, where the first hand-over needed at most 11.
    ASSERT_TRUE(e.loadScene("Splash"));
    frames(0.5f);
    EXPECT_EQ(e.scene().name(), "Splash") << "a second splash does not reload the menu";
}

TEST_F(SceneFlowTest, WithTheAdManagerTheMenuLoadsOncePerLaunch) {
    // The splash as the game ships it: the splash screen and the ad manager side by side.
    e.content().addScene("Splash", nlohmann::json::parse(R"({"name":"Splash","objects":[
        {"name":"Splash","components":[{"type":"XMLMenu"}]},
        {"name":"Loading","active":false},
        {"name":"Ads","components":[{"type":"AdManager","loadingimage":"Loading"},
                                    {"type":"AdServiceBridge","appKey":"key"}]}]})"));
    auto menuLoads = [](std::size_t from) {
        int n = 0;
        // contains() starts at line at and puts the position of the match back into it; ++at then
        // moves past that line, so a match at 12 continues from 13 and is counted once.
        for (std::size_t at = from; eng::Log::contains("scene \"MenuScene\" loaded", at, &at); ++at) ++n;
        return n;
    };
    // The log and the preferences are not cleared in SetUp, so both counts are taken relative to
    // their values here.
    const std::size_t from = eng::Log::lineCount();
    const int launches = eng::prefs().getInt("sessioncount");
    ASSERT_TRUE(e.loadScene("Splash"));
    e.frame(0.02);
    EXPECT_TRUE(e.find("Loading")->activeSelf()) << "the loading image shows during the hand-off";
    // 46 frames have passed by the next check and 56 by the one after, so the menu must open
    // between 0.92 s and 1.12 s.
    frames(0.9f);
    EXPECT_EQ(e.scene().name(), "Splash") << "the splash's own hand-off leaves it to the ad manager";
    frames(0.2f);
    EXPECT_EQ(e.scene().name(), "MenuScene");
    frames(2.0f);
    EXPECT_EQ(menuLoads(from), 1);
    EXPECT_EQ(eng::prefs().getInt("sessioncount"), launches + 1);

    // Back at the splash: its ad manager goes again, nothing is counted or loaded.
    ASSERT_TRUE(e.loadScene("Splash"));
    frames(3.0f);
    EXPECT_EQ(e.scene().name(), "Splash");
    EXPECT_EQ(menuLoads(from), 1);
    EXPECT_EQ(eng::prefs().getInt("sessioncount"), launches + 1);
}

TEST_F(SceneFlowTest, TheLoadingScreenWaitsThenFillsItsBarAsTheTargetLoads) {
    SV::sv_sLoadScene = "LevelSelection";
    ASSERT_TRUE(e.loadScene("LoadScene"));
    e.frame(0.02);
    auto* bar = e.find("Bar")->getComponent<eng::Image>();
    auto* caption = e.find("Caption")->getComponent<eng::Text>();
    frames(1.9f);
    EXPECT_EQ(bar->fillAmount, 0.0f);
    EXPECT_EQ(caption->text, "");
    float lastFill = 0.0f;
    bool sawCaption = false;
    int framesLoading = 0;
    // At most one second, so a target that never opens ends the loop and fails the checks below.
    for (int i = 0; i < 50 && e.scene().name() == "LoadScene"; ++i, ++framesLoading) {
        e.frame(0.02);
        // bar and caption belong to LoadScene, so they must not be read once the target has
        // replaced it. Leaving here also keeps the frame of the change out of framesLoading.
        if (e.scene().name() != "LoadScene") break;
        EXPECT_GE(bar->fillAmount, lastFill);
        lastFill = bar->fillAmount;
        sawCaption = sawCaption || caption->text == "loading... ";
    }
    EXPECT_TRUE(sawCaption);
    EXPECT_GE(framesLoading, 5);
    EXPECT_GT(lastFill, 0.5f);
    EXPECT_EQ(e.scene().name(), "LevelSelection");
    EXPECT_NE(e.find("Survivor"), nullptr) << "a DontDestroyOnLoad object lives on";
}

TEST_F(SceneFlowTest, ALoadingScreenWithoutAValidTargetGoesToTheMenu) {
    for (const char* target : {"", "NoSuchScene"}) {
        SCOPED_TRACE(target);
        SV::sv_sLoadScene = target;
        ASSERT_TRUE(e.loadScene("LoadScene"));
        EXPECT_EQ(through(), "MenuScene");
        EXPECT_TRUE(eng::Log::contains("going to MenuScene"));
    }
}

TEST_F(SceneFlowTest, CommandsChangeSceneThroughTheLoadingScreen) {
    // level and theme go into SV before the command is sent. In these rows the theme matters to
    // Retry, which finds no scene for theme 0, and the level to Next, which returns to the level
    // list up to 24 and to the menu from 25 on. Commands are matched with case: play is not Play.
    struct Case {
        const char* command;
        int level, theme;
        const char* reached; // nullptr: the command does nothing
    } cases[] = {{"Play", 1, 1, "CarSelection"},
                 {"LevelBack", 1, 1, "CarSelection"},
                 {"Upgrade", 1, 1, "CarSelection"},
                 {"CarBack", 1, 1, "MenuScene"},
                 {"Home", 3, 1, "MenuScene"},
                 {"Retry", 3, 1, "Game_Theme_1"},
                 {"Retry", 2, 2, "Game_Theme_2"},
                 {"Retry", 2, 0, nullptr},
                 {"Next", 24, 1, "LevelSelection"},
                 {"Next", 25, 1, "MenuScene"},
                 {"Next", 26, 1, "MenuScene"},
                 {"play", 1, 1, nullptr},
                 {"", 1, 1, nullptr},
                 {"MoreGames", 1, 1, nullptr},
                 {"RateUs", 1, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " level " + std::to_string(c.level));
        ASSERT_TRUE(e.loadScene("Game_Theme_1"));
        e.frame(0.02);
        // Commands are dropped in state None, as the next test shows, so another state has to be
        // set first.
        SV::enum_MenuState = e_MenuState::LevelSelection;
        SV::sv_ilevelSelected = c.level;
        SV::sv_iThemeNumber = c.theme;
        send(c.command);
        if (!c.reached) {
            // A command that works reaches LoadScene after a single frame, so five are enough to
            // show that this one did nothing.
            frames(0.1f);
            EXPECT_EQ(e.scene().name(), "Game_Theme_1");
            continue;
        }
        EXPECT_EQ(through(), c.reached);
        EXPECT_EQ(SV::sv_sLoadScene, c.reached);
    }
}

TEST_F(SceneFlowTest, NoCommandActsWhileTheMenuStateIsNone) {
    ASSERT_TRUE(e.loadScene("MenuScene"));
    e.frame(0.02);
    SV::enum_MenuState = e_MenuState::None;
    send("Play");
    frames(0.1f);
    EXPECT_EQ(e.scene().name(), "MenuScene");
    SV::enum_MenuState = e_MenuState::Menu;
    send("Play");
    EXPECT_EQ(through(), "CarSelection");
}

TEST_F(SceneFlowTest, TwoChangesToTheSameSceneEachPassTheLoadingScreen) {
    ASSERT_TRUE(e.loadScene("Game_Theme_1"));
    e.frame(0.02);
    SV::enum_MenuState = e_MenuState::LevelSelection;
    SV::sv_ilevelSelected = 4;
    send("Next");
    EXPECT_EQ(through(), "LevelSelection");
    // sv_sLoadScene already holds LevelSelection now; the second change must still run in full and
    // not be taken for one already made.
    send("Next");
    EXPECT_EQ(through(), "LevelSelection");
    EXPECT_TRUE(eng::Log::contains("level is ::4"));
}

TEST_F(SceneFlowTest, AScreenCommandInASceneWithoutThatScreenIsLoggedAndDoesNothing) {
    // state is the menu state the command is sent in, and it must be unchanged afterwards. missing
    // is the end of the logged line.
    struct Case {
        const char* command;
        e_MenuState state;
        const char* missing;
    } cases[] = {{"CarSelect", e_MenuState::CarSelection, "showroom camera"},
                 {"BuyCar", e_MenuState::CarSelection, "showroom camera"},
                 {"NextCar", e_MenuState::CarSelection, "showroom camera"},
                 {"PrevCar", e_MenuState::CarSelection, "showroom camera"},
                 {"LevelSelect", e_MenuState::LevelSelection, "level carousel"},
                 {"Settings", e_MenuState::Menu, "main menu"},
                 {"MenuHome", e_MenuState::Settings, "main menu"},
                 {"About", e_MenuState::Menu, "main menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(e.loadScene("Game_Theme_1"));
        e.frame(0.02);
        SV::enum_MenuState = c.state;
        send(c.command);
        frames(0.3f);
        EXPECT_EQ(e.scene().name(), "Game_Theme_1");
        EXPECT_EQ(SV::enum_MenuState, c.state);
        // The command's own name is in the line, so rows that lack the same thing, such as BuyCar
        // and NextCar, cannot pass on each other's message.
        EXPECT_TRUE(
            eng::Log::contains(std::string("command \"") + c.command + "\" ignored: this scene has no " + c.missing));
    }
}

} // namespace
