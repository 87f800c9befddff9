// A level that cannot be played is named by `--check-content` (file and field), and at run
// time it is logged and the player leaves it for the menu (or its loss panel), with the car
// never placed.
#include "LevelFixture.hpp"

#include "engine/runtime/ContentChecker.hpp"
#include "game/level/GameManager.hpp"

#include <functional>

namespace {

using SV = game::StaticVariables;
using Json = eng::Json;

// One timed level with one spot (markers, park trigger, a route of one gate) in a scene with
// the pieces the level lifecycle needs.
const char* kScene = R"({
  "name": "Game_Theme_1",
  "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [ { "type": "BoxCollider" } ] },
    { "name": "HUD", "children": [ { "name": "PlayArea" }, { "name": "Win", "active": false }, { "name": "Fail", "active": false } ] },
    { "name": "UI", "components": [ { "type": "UIHandler", "mg_playArea": "HUD/PlayArea",
        "mg_levelCompleteUI": "HUD/Win", "mg_levelFailUI": "HUD/Fail" } ] },
    { "name": "Cars", "children": [
        { "name": "Car1", "active": false, "tag": "Player", "layer": "Player", "components": [
            { "type": "Rigidbody", "mass": 1000 }, { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.8, 1, 4] } ] } ] },
    { "name": "Levels", "children": [
        { "name": "Level1", "active": false, "components": [ { "type": "LevelData", "enum_missionType": "TimerBased",
            "mt_startPosition": "Levels/Level1/Start", "mf_timer": [90], "mi_numberOfParkings": 1,
            "mg_parkingPathArray": ["Levels/Level1/Spot"] } ],
          "children": [
            { "name": "Start", "position": [0, 0.1, -40] },
            { "name": "Wall", "position": [0, 0.6, 8], "scale": [14, 1.2, 0.4], "components": [ { "type": "BoxCollider" } ] },
            { "name": "Spot", "children": [
                { "name": "F", "tag": "FrontZone", "layer": "ParkingZone", "position": [0, 0.5, 3.2],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 1, 0.2] } ] },
                { "name": "B", "tag": "BackZone", "layer": "ParkingZone", "position": [0, 0.5, -3.2],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 1, 0.2] } ] },
                { "name": "L", "tag": "LeftZone", "layer": "ParkingZone", "position": [-1.8, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 1, 6] } ] },
                { "name": "R", "tag": "RightZone", "layer": "ParkingZone", "position": [1.8, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 1, 6] } ] },
                { "name": "Trigger", "tag": "ParkTrigger", "position": [0, 0.5, 0],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2.8, 1, 5.6] } ] },
                { "name": "Route", "components": [ { "type": "PathIndicator", "script_pathArray": ["Levels/Level1/Spot/Route/1"] } ],
                  "children": [ { "name": "1", "position": [0, 0.5, -20], "components": [
                    { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 1] }, { "type": "PathIndicatorTrigger" } ] } ] } ] } ] } ] },
    { "name": "GameManager", "components": [ { "type": "GameManager",
        "mg_playerCarArray": ["Cars/Car1"], "mg_playerCarArrayTrailer": [null] } ] },
    { "name": "LevelManager", "components": [ { "type": "LevelManager", "mg_levelDataArray": ["Levels/Level1"] } ] }
  ]
})";

// These pointers address kScene by position: object 4 is "Levels" and its child 0 is "Level1".
// Adding or moving an object ahead of them in the scene text means updating the numbers here and
// in the literal pointers used by the tests below.
const char* kLevel = "/objects/4/children/0";
const char* kLevelData = "/objects/4/children/0/components/0";
// Child 2 of the level is "Spot". Its parts are in the order F, B, L, R, Trigger, Route, so "/3"
// below means the right marker and "/5" the route.
const char* kSpotParts = "/objects/4/children/0/children/2/children";

/// Drops the spot's part with this name.
void dropPart(Json& j, const std::string& name) {
    // Indexing a mutable Json by pointer creates a missing key instead of failing, so a mistyped
    // pointer shows up as an expected problem that is not reported, not as an error on this line.
    Json& parts = j[Json::json_pointer(kSpotParts)];
    // Erasing moves the later parts down one place, so the loop returns at once, and a positional
    // pointer into the parts may be off after a drop: without F, the right marker moves from 3 to
    // 2. A name that is not found leaves the scene unchanged.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i]["name"] == name) return void(parts.erase(i));
}

// One way to make the level unplayable. `change` edits a fresh copy of the good scene. `problem`
// is searched for both in the content checker's report and in the run-time log, so its wording has
// to fit both.
struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* problem; // part of the reported problem
};

// The faults shared by the content check and the run-time test, built on the first call and
// reused. A case added here runs through both tests, so its fault has to be reported against a
// LevelData field of Levels/Level1 and has to make the level leave for the menu.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"countdowns fewer than spots",
         [](Json& j) {
             // The comma joins both assignments into one statement. The scene already asks for 1
             // spot, so it is the emptied timer list that yields "its 1 spots, it has 0".
             j[Json::json_pointer(kLevelData)]["mi_numberOfParkings"] = 1,
             j[Json::json_pointer(kLevelData)]["mf_timer"] = Json::array();
         },
         "Levels/Level1: LevelData.mf_timer: a timed level needs a countdown for each of its 1 spots, it has 0"},
        {"a countdown of zero", [](Json& j) { j[Json::json_pointer(kLevelData)]["mf_timer"] = {0}; },
         "LevelData.mf_timer: countdown 0 must be more than 0 s"},
        {"more spots asked for than listed",
         [](Json& j) { j[Json::json_pointer(kLevelData)]["mi_numberOfParkings"] = 2; },
         "LevelData.mi_numberOfParkings: the level asks for 2 spots but mg_parkingPathArray lists 1"},
        {"no spot asked for", [](Json& j) { j[Json::json_pointer(kLevelData)]["mi_numberOfParkings"] = 0; },
         "LevelData.mi_numberOfParkings: the level must ask for at least one spot (it asks for 0)"},
        {"a spot without its front marker", [](Json& j) { dropPart(j, "F"); },
         "LevelData.mg_parkingPathArray: entry 0 (\"Spot\") has no marker tagged \"FrontZone\""},
        {"a marker off its layer",
         [](Json& j) { j[Json::json_pointer(std::string(kSpotParts) + "/3/layer")] = "Default"; },
         "has no marker tagged \"RightZone\" with a collider on the layer \"ParkingZone\""},
        {"a spot without its park trigger", [](Json& j) { dropPart(j, "Trigger"); },
         "LevelData.mg_parkingPathArray: entry 0 (\"Spot\") has no trigger volume tagged \"ParkTrigger\""},
        {"the first spot switched off",
         [](Json& j) { j[Json::json_pointer(std::string(kLevel) + "/children/2/active")] = false; },
         "LevelData.mg_parkingPathArray: the first spot (\"Spot\") must start active"},
        {"a start point inside a wall",
         [](Json& j) {
             // This is the wall's own position. Neither the level nor its parent has an offset, so
             // the start point lands at the wall's centre.
             j[Json::json_pointer(std::string(kLevel) + "/children/0/position")] = {0, 0.6, 8};
         },
         "LevelData.mt_startPosition: the start point \"Levels/Level1/Start\" is inside \"Levels/Level1/Wall\""},
        {"a start point inside the ground",
         [](Json& j) {
             // The ground is centred at y = -0.5 and is 1 high, so its top is at y = 0. The usual
             // start at 0.1 is just above it, while -0.2 is inside; x and z stay as they were, so
             // height is what makes the difference.
             j[Json::json_pointer(std::string(kLevel) + "/children/0/position")] = {0, -0.2, -40};
         },
         "is inside \"Ground\""},
    };
    return all;
}

// Builds content in memory holding this one scene. The scene refers to its layers by name, so both
// names are registered before it is added. The scene's name also decides the file named in
// reports, "scenes/Game_Theme_1.json".
std::shared_ptr<eng::Content> contentWith(const Json& scene) {
    auto content = eng::Content::inMemory();
    content->setLayerName(8, "Player");
    content->setLayerName(9, "ParkingZone");
    content->addScene("Game_Theme_1", scene);
    return content;
}

// Checks the scene in content of its own, so problems from one case cannot show up in the next.
std::vector<std::string> problemsOf(const Json& scene) {
    return eng::ContentChecker::check(contentWith(scene)).problems;
}

// Puts each problem on its own indented line for a failed expectation's message; an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& p : v) s += "\n  " + p;
    return s;
}

// True if at least one problem contains the text. Further problems do not matter, since a single
// fault may be reported in more than one way; an empty list gives false.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

class LevelCheck : public leveltest::LevelFixture {};

// The unchanged scene has to pass first: otherwise a problem found after a change might have been
// there already. The second expectation in the loop checks that the file, object and component are
// named as well as the fault.
TEST_F(LevelCheck, ThePlayableLevelPassesAndEachFaultIsNamedByFileAndField) {
    const Json good = Json::parse(kScene);
    EXPECT_TRUE(problemsOf(good).empty()) << joined(problemsOf(good));
    for (const Case& c : cases()) {
        Json j = good;
        c.change(j);
        const auto problems = problemsOf(j);
        EXPECT_TRUE(mentions(problems, c.problem)) << c.name << ":" << joined(problems);
        EXPECT_TRUE(mentions(problems, "scenes/Game_Theme_1.json: Levels/Level1: LevelData.")) << c.name;
    }
}

// Faults in required fields, enum values, references and the scene's own shape, some of them
// outside LevelData. They are kept apart from cases() because they go through the content checker
// alone and do not share its "Levels/Level1: LevelData." prefix.
TEST_F(LevelCheck, WhatTheLoaderRefusesInALevelIsNamedToo) {
    const Json good = Json::parse(kScene);
    const std::pair<std::function<void(Json&)>, const char*> refused[] = {
        {[](Json& j) { j[Json::json_pointer(kLevelData)]["mt_startPosition"] = ""; },
         "Levels/Level1: LevelData.mt_startPosition: is required"},
        {[](Json& j) { j[Json::json_pointer(kLevelData)]["mg_parkingPathArray"] = Json::array(); },
         "Levels/Level1: LevelData.mg_parkingPathArray: is required: list at least one entry"},
        {[](Json& j) { j[Json::json_pointer(kLevelData)]["enum_missionType"] = -1; },
         "LevelData.enum_missionType: no value -1"},
        {[](Json& j) { j[Json::json_pointer(kLevelData)]["enum_missionType"] = 99; },
         "LevelData.enum_missionType: no value 99"},
        {[](Json& j) { j[Json::json_pointer(std::string(kSpotParts) + "/5/components/0/script_pathArray")] = {""}; },
         "Levels/Level1/Spot/Route: PathIndicator.script_pathArray: entry 0 is required"},
        {[](Json& j) { j["/objects/2/components/0/mg_playArea"_json_pointer] = ""; },
         "UI: UIHandler.mg_playArea: is required"},
        {[](Json& j) { j["/objects/6/components/0/mg_levelDataArray"_json_pointer] = {"Ground"}; },
         "LevelManager: LevelManager.mg_levelDataArray: level 1 (\"Ground\") has no LevelData"},
        {[](Json& j) { j[Json::json_pointer(kLevelData)]["enum_missionType"] = "None"; },
         "LevelData.enum_missionType: the level has no mission type"},
        {[](Json& j) { j["name"] = 5; }, "scenes/Game_Theme_1.json: (scene): a scene's \"name\" must be a string"},
        {[](Json& j) { j = Json::object(); }, "scenes/Game_Theme_1.json: (scene): a scene needs \"objects\""},
    };
    // The last entry replaces the whole document with an empty object, so every round has to start
    // from its own copy of the good scene.
    for (const auto& [change, text] : refused) {
        Json j = good;
        change(j);
        const auto problems = problemsOf(j);
        EXPECT_TRUE(mentions(problems, text)) << text << ":" << joined(problems);
    }
}

// Turns the scene's level into a prefab with a fault, beside a prefab that is an empty object, and
// expects both to be reported from one check.
TEST_F(LevelCheck, ALevelPrefabIsCheckedOnItsOwnAndAnEmptyOneIsRefused) {
    Json scene = Json::parse(kScene);
    // This is a copy, so the edits below leave the scene's own Level1 playable.
    Json level = scene[Json::json_pointer(kLevel)];
    level["name"] = "Level2";
    level.erase("active");
    // Scene paths such as "Levels/Level1/Start" do not fit a prefab that stands alone, so the
    // references are rewritten to start below the prefab's root.
    level["components"][0]["mt_startPosition"] = "Start";
    level["components"][0]["mg_parkingPathArray"] = {"Spot"};
    level["components"][0]["mf_timer"] = {60, 30};
    // Three spots are asked for while the list holds one, which is the fault expected in the
    // report.
    level["components"][0]["mi_numberOfParkings"] = 3;
    // Child 2 is the spot and its child 5 the route, whose gate reference needs the same
    // shortening.
    level["children"][2]["children"][5]["components"][0]["script_pathArray"] = {"Spot/Route/1"};
    auto content = contentWith(scene);
    content->addPrefab("Level2", level);
    content->addPrefab("Level3", Json::object());
    const auto problems = eng::ContentChecker::check(content).problems;
    EXPECT_TRUE(mentions(problems, "prefabs/Level2.json: Level2: LevelData.mi_numberOfParkings: the level asks for 3"))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, "Level3: prefab \"Level3\" is empty")) << joined(problems);
}

// Loads each faulty scene into the running engine and expects it to end on the loading page with
// the menu as its target, then plays the good scene as a control.
TEST_F(LevelCheck, AtRunTimeAnUnplayableLevelIsLoggedAndLeftForTheMenu) {
    SV::sv_iselectedCar = 1;
    // Leaving the level needs scenes to go to. Empty ones are enough, since the test looks at
    // names and not at contents.
    e.content().addScene("LoadScene", Json::parse(R"({"objects":[]})"));
    e.content().addScene("MenuScene", Json::parse(R"({"objects":[]})"));
    for (const Case& c : cases()) {
        Json j = Json::parse(kScene);
        c.change(j);
        e.content().addScene("Game_Theme_1", j);
        SV::sv_ilevelSelected = 1;
        // The log keeps the lines of earlier cases, so searches start from here; otherwise an
        // earlier "cannot be played" would end the frame loop too soon and satisfy the check.
        const std::size_t from = eng::Log::lineCount();
        ASSERT_TRUE(e.loadScene("Game_Theme_1"));
        // The level is judged before its first frame and the loading page follows at once.
        for (int i = 0; i < 3 && !eng::Log::contains("cannot be played", from); ++i) e.frame(0.02);
        EXPECT_TRUE(eng::Log::contains("Level 1 cannot be played: Levels/Level1: LevelData.", from)) << c.name;
        EXPECT_TRUE(eng::Log::contains(c.problem, from)) << c.name;
        // With a menu to go to, the level must not take the loss panel route as well.
        EXPECT_FALSE(eng::Log::contains("Show level fail", from)) << c.name;
        EXPECT_EQ(SV::sv_sLoadScene, "MenuScene") << c.name;
        EXPECT_EQ(e.scene().name(), "LoadScene") << c.name;
    }
    // The level as it should be is played.
    e.content().addScene("Game_Theme_1", Json::parse(kScene));
    // The faulty cases left "MenuScene" here. It is cleared so that the last expectation can show
    // that the good level asked for no other scene.
    SV::sv_sLoadScene.clear();
    ASSERT_TRUE(e.loadScene("Game_Theme_1"));
    e.frame(0.02);
    e.frame(0.02);
    EXPECT_EQ(e.scene().name(), "Game_Theme_1");
    // The car is inactive in the scene text, and the loss panel test below expects this same
    // lookup to find nothing when the level is refused.
    EXPECT_TRUE(e.find("Cars/Car1"));
    EXPECT_TRUE(SV::sv_sLoadScene.empty());
}

// This test adds neither LoadScene nor MenuScene and loads its scene straight from text, so the
// refused level falls back to the LevelFail state.
TEST_F(LevelCheck, WithoutAMenuToGoToTheLevelShowsItsLossPanel) {
    SV::sv_iselectedCar = 1;
    SV::sv_ilevelSelected = 1;
    Json j = Json::parse(kScene);
    dropPart(j, "F");
    const std::size_t from = eng::Log::lineCount();
    ASSERT_TRUE(e.loadSceneFromJson(j.dump(), "Game_Theme_1"));
    e.frame(0.02);
    EXPECT_TRUE(eng::Log::contains("has no marker tagged \"FrontZone\"", from));
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelFail);
    EXPECT_FALSE(e.find("Cars/Car1"));

    // A level number with no level object goes the same way.
    SV::sv_ilevelSelected = 4;
    // The first half ended in LevelFail, so the state is reset; without this the last expectation
    // could pass on the old value.
    SV::enum_GameState = game::e_GameState::None;
    // The scene is the good one, with a single level, so the selected number 4 is the only thing
    // wrong.
    ASSERT_TRUE(e.loadSceneFromJson(kScene, "Game_Theme_1"));
    e.frame(0.02);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelFail);
}

} // namespace
