#pragma once

// A parking bay built in code, for the tests of the park check and the parking aid: the
// level, its spot's markers and trigger, a route of one gate, a car with its four ray
// origins, the HUD's "Park better" pop-up and a GameManager that starts the level.

#include "LevelFixture.hpp"

#include "engine/ui/Text.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/level/PathIndicatorTrigger.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/UIHandler.hpp"

namespace leveltest {

class BayFixture : public LevelFixture {
protected:
    /// An inactive timed level of one spot (60 s) with its spot "Spot"; the test adds the
    /// markers and trigger.
    eng::GameObject& timedLevelWithOneSpot(eng::GameObject*& spot) {
        game::StaticVariables::sv_ilevelSelected = 1;
        game::StaticVariables::sv_iselectedCar = 1;
        eng::GameObject& level = e.scene().createObject("Level1");
        level.setActive(false);
        auto& data = level.addComponent<game::LevelData>();
        data.enum_missionType = game::e_MissionType::TimerBased;
        data.mf_timer = {60.0f};
        data.mi_numberOfParkings = 1;
        spot = &e.scene().createObject("Spot", &level.transform());
        data.mg_parkingPathArray = {spot};
        return level;
    }
    void marker(const std::string& name, const std::string& tag, glm::vec3 pos, glm::vec3 size, eng::GameObject& spot) {
        eng::GameObject& m = box(name, pos, size, true, &spot.transform());
        m.setTag(tag);
        m.setLayer(kParkingZoneLayer);
    }
    /// The spot's route: one gate 20 units behind the bay.
    void routeOfOneGate(eng::GameObject& spot) {
        eng::GameObject& route = e.scene().createObject("Route", &spot.transform());
        auto& path = route.addComponent<game::PathIndicator>();
        eng::GameObject& gate = box("1", {0, 0.5f, -20}, {6, 4, 1}, true, &route.transform());
        path.script_pathArray = {&gate.addComponent<game::PathIndicatorTrigger>()};
    }
    /// The player's car at `pos` (inactive until the level places it) with its park check.
    void playerCar(glm::vec3 pos) {
        car = &playerBody("Car", pos);
        car->setActive(false);
        car->addComponent<game::CollisionTriggerHandler>();
        pm = &car->addComponent<game::PlayerManager>();
    }
    eng::Transform& origin(const std::string& name, glm::vec3 local) {
        eng::GameObject& o = e.scene().createObject(name, &car->transform());
        o.transform().setLocalPosition(local);
        return o.transform();
    }
    /// The UIHandler with its "Park better" pop-up (closed) and the pop-up's warning text.
    void parkBetterUi() {
        eng::GameObject& uiObject = e.scene().createObject("UIHandler");
        uiObject.setActive(false);
        ui = &uiObject.addComponent<game::UIHandler>();
        eng::GameObject& popup = e.scene().createObject("ParkBetter");
        popup.transform().setLocalScale(glm::vec3(0.0f));
        ui->mg_parkBetterUI = &popup;
        warning = &e.scene().createObject("Warning", &popup.transform()).addComponent<eng::Text>();
        ui->mtext_warningText = warning;
        uiObject.setActive(true);
    }
    /// A GameManager with the one car starts the level; play is on.
    void startLevel(eng::GameObject& level) {
        gm = &e.scene().createObject("GameManager").addComponent<game::GameManager>();
        gm->mg_playerCarArray = {car};
        gm->mg_playerCarArrayTrailer.resize(1);
        level.setActive(true);
        gm->SetLevelData(level);
        e.frame(0.02);
        game::StaticVariables::enum_GameState = game::e_GameState::Gameplay;
    }

    eng::GameObject* car = nullptr;
    game::PlayerManager* pm = nullptr;
    game::UIHandler* ui = nullptr;
    eng::Text* warning = nullptr;
    game::GameManager* gm = nullptr;
};

} // namespace leveltest
