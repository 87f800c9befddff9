/*
 * Turns a handful of numbers into scene JSON, loads that text through the engine and hands tests
 * the two controllers that come out of it. The scene is wired by object paths such as
 * "UI/Group/Buy", so an object can't be renamed without changing the fields that point to it. A
 * test calls load() first, which fills cam and ui. After that arrive() lets time pass, and the
 * small readers look up objects, saved values and log lines.
 */
#pragma once

// A showroom built from a small scene text: a row of cars with their display component,
// the showroom camera, the screen controller with its buttons, labels and bars, the share
// target on the buy button, and an achievement handler. Time runs in frames of 1/50 s.

#include "engine/services/AddressOpener.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/frontend/FBShare.hpp"
#include "game/level/LevelFixture.hpp"
#include "game/vehicle/CameraHandler.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace showroomtest {

// The counts are independent, so a test can ask for eight cars with six camera spots or a short
// price list. The defaults match: eight of each, the first car priced 0.
struct Showroom {
    int cars = 8;
    int spots = 8;
    std::vector<int> prices = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    bool arrivalEffects = true;
};

inline nlohmann::json showroomScene(const Showroom& s) {
    using nlohmann::json;
    // Created as arrays because a default json value is null: with zero cars or spots the scene
    // would otherwise hold null instead of an empty list.
    json cars = json::array(), carPaths = json::array(), spots = json::array();
    for (int i = 1; i <= s.cars; ++i) {
        // Car i stands at x = 10 * i and camera spot i gets the same x, so Car3 at (30, 0, 0)
        // pairs with the spot (30, 2, -7).
        json car = {{"name", "Car" + std::to_string(i)}, {"position", {10.0 * i, 0, 0}}};
        if (s.arrivalEffects) car["components"] = json::array({{{"type", "CarDisplayHandler"}}});
        cars.push_back(car);
        carPaths.push_back("Cars/Car" + std::to_string(i));
    }
    for (int i = 1; i <= s.spots; ++i) spots.push_back({10.0 * i, 2.0, -7.0});
    auto text = [](const char* name) { return json{{"name", name}, {"components", {{{"type", "Text"}}}}}; };
    auto image = [](const char* name) { return json{{"name", name}, {"components", {{{"type", "Image"}}}}}; };
    json scene = {
        {"name", "CarSelection"},
        {"objects",
         {{{"name", "Cars"}, {"children", cars}},
          {{"name", "Camera"},
           {"components",
            {{{"type", "CameraHandler"},
              {"mt_vehicleArray", carPaths},
              {"mv_camPosiArray", spots},
              {"mg_btnChangeGroup", "UI/Group"}}}}},
          {{"name", "UI"},
           {"children",
            {{{"name", "Group"},
              {"active", false},
              {"children",
               {{{"name", "Select"}, {"components", {{{"type", "SlideUI"}}}}},
                {{"name", "Buy"},
                 {"active", false},
                 {"children", {text("Price"), {{"name", "Share"}, {"components", {{{"type", "FBShare"}}}}}}}}}}},
             {{"name", "FB"}},
             text("Money"),
             text("Name"),
             image("Speed"),
             image("Brake"),
             image("Handling"),
             {{"name", "Message"}, {"children", {text("Text")}}}}}},
          {{"name", "Screen"},
           {"components",
            {{{"type", "CarSelectionUIHandler"},
              {"script_select", "UI/Group/Select"},
              {"mImg_barSpeed", "UI/Speed"},
              {"mImg_barBrake", "UI/Brake"},
              {"mImg_barHandling", "UI/Handling"},
              {"mi_costOfCar", s.prices},
              {"mtext_carCost", "UI/Group/Buy/Price"},
              {"mtext_playerMoney", "UI/Money"},
              {"mg_buyBtn", "UI/Group/Buy"},
              {"btn_FB", "UI/FB"},
              {"mtext_carName", "UI/Name"},
              {"mg_message", "UI/Message"},
              {"mtext_message", "UI/Message/Text"}}}}},
          {{"name", "Achievements"}, {"components", {{{"type", "AchievementHandler"}}}}}}}};
    return scene;
}

class ShowroomFixture : public leveltest::LevelFixture {
protected:
    using SV = game::StaticVariables;

    void SetUp() override {
        LevelFixture::SetUp();
        // A static flag outlives the test that set it, so it is put back before each one.
        game::CarSelectionUIHandler::videounlock = false;
        eng::AddressOpener::setRecordOnly(true);
        eng::AddressOpener::clearOpened();
    }

    /// Loads the showroom and runs its first frame (the camera starts its first glide).
    void load(const Showroom& s = {}) {
        // A failed ASSERT leaves load() but not the calling test, which then goes on with cam and
        // ui still unset.
        ASSERT_TRUE(e.loadSceneFromJson(showroomScene(s).dump(), "CarSelection"));
        e.frame(0.02);
        // Read after the first frame and owned by the scene; another load() has to fetch them
        // again.
        cam = game::CameraHandler::staticscript.get();
        ui = game::CarSelectionUIHandler::staticscript.get();
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    /// Long enough for a step: 0.1 s of waiting, the 0.5 s glide, the arrival.
    void arrive() { run(0.7f); }

    eng::GameObject& obj(const char* path) {
        // The second argument makes the search reach inactive objects too, which the closed button
        // group needs.
        eng::GameObject* g = e.scene().find(path, true);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
    // Counts the parents as well: Select is active itself, yet hidden while Group is inactive.
    bool shown(const char* path) { return obj(path).activeInHierarchy(); }
    std::string text(const char* path) { return obj(path).getComponent<eng::Text>()->text; }
    float fill(const char* path) { return obj(path).getComponent<eng::Image>()->fillAmount; }
    int coins() { return eng::prefs().getInt(SV::sv_iprefMoneyEarned); }
    std::string bought() { return eng::prefs().getString(SV::sv_prefVehiclesBought); }
    /// How many lines containing `text` were logged from line `from` on.
    static int logged(const std::string& text, std::size_t from = 0) {
        int n = 0;
        // Each hit writes its line number into `at`, and the extra step moves past it; without
        // that step the same line would be found forever. Lines are counted, not repeats within
        // one line.
        std::size_t at = from;
        while (eng::Log::contains(text, at, &at)) ++n, ++at;
        return n;
    }

    game::CameraHandler* cam = nullptr;
    game::CarSelectionUIHandler* ui = nullptr;
};

} // namespace showroomtest
