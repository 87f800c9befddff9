/*
 * Builds gate routes, parking triggers and a finish line in code, moves a player body onto them
 * and checks what opens, counts or wins. For the gate tests route() creates the gates and switches
 * the finished route on; driveTo() then sets the car on one and lets a tenth of a second pass, in
 * which the trigger reacts. The active route is reached through the static
 * PathIndicator::staticscript, and the finish test sets the selected level and the game state
 * through static fields as well.
 */
#include "LevelFixture.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "game/level/CollisionTriggerHandler.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelComplete.hpp"
#include "game/level/PathIndicator.hpp"
#include "game/level/PathIndicatorTrigger.hpp"

#include <vector>

namespace {

using game::PathIndicator;
using game::PathIndicatorTrigger;
using SV = game::StaticVariables;

class RouteTest : public leveltest::LevelFixture {
protected:
    /// A route of `n` gates named "1".."n", one every 10 units along +Z.
    PathIndicator& route(int n) {
        eng::GameObject& r = e.scene().createObject("Route");
        // Kept off while it is filled, so the route comes to life with its whole gate list in
        // place.
        r.setActive(false);
        auto& path = r.addComponent<PathIndicator>();
        for (int i = 0; i < n; ++i) {
            // Names count from 1 and indexes from 0: gates[0] is "1" at z = 10, gates[2] is "3" at
            // z = 30.
            eng::GameObject& g =
                box(std::to_string(i + 1), {0, 0, 10.0f * static_cast<float>(i + 1)}, {6, 4, 1}, true, &r.transform());
            g.addComponent<eng::MeshRenderer>();
            gates.push_back(&g.addComponent<PathIndicatorTrigger>());
            path.script_pathArray.push_back(gates.back());
        }
        r.setActive(true);
        e.frame(0.02);
        return path;
    }
    // A gate has two separate states. A closed one is still shown but its collider is off; a
    // passed one is hidden altogether.
    bool open(int i) const { return gates[static_cast<std::size_t>(i)]->mbox_col->enabled(); }
    bool shown(int i) const { return gates[static_cast<std::size_t>(i)]->gameObject().activeSelf(); }
    void driveTo(eng::GameObject& car, float z) {
        car.transform().setPosition({0, 0, z});
        run(0.1f);
    }

    std::vector<PathIndicatorTrigger*> gates;
};

TEST_F(RouteTest, GatesOpenOneAfterTheOtherAndOnlyTheOpenGateCanBePassed) {
    PathIndicator& path = route(3);
    EXPECT_EQ(PathIndicator::staticscript.get(), &path);
    EXPECT_TRUE(open(0));
    EXPECT_FALSE(open(1));
    EXPECT_FALSE(open(2));
    const eng::Material& first = gates[0]->rend->material;
    EXPECT_EQ(first.getColor("_Color"), eng::Color(0, 1, 0));
    EXPECT_EQ(first.getColor("_SpecColor"), eng::Color(1, 0, 0));
    EXPECT_NE(gates[1]->rend->material.getColor("_Color"), eng::Color(0, 1, 0));

    eng::GameObject& car = playerBody("Car", {0, 0, -5});
    run(0.1f);
    driveTo(car, 20); // gate "2" is still closed
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(path.CheckIfAllPathSCrossed());

    const struct {
        float z;
        int passed;
    } drive[] = {{10, 0}, {20, 1}, {30, 2}};
    for (const auto& step : drive) {
        // A stop 5 units short takes the car off the previous gate, so that each arrival is a new
        // entry.
        driveTo(car, step.z - 5.0f);
        driveTo(car, step.z);
        EXPECT_FALSE(shown(step.passed)) << step.z;
        if (step.passed + 1 < 3) {
            EXPECT_TRUE(open(step.passed + 1)) << step.z;
        }
        EXPECT_EQ(path.CheckIfAllPathSCrossed(), step.passed == 2) << step.z;
    }
    EXPECT_TRUE(path._isPathComplete);
}

TEST_F(RouteTest, GateNamesBeyondTheRouteOrNotNumbersOpenNothing) {
    PathIndicator& path = route(3);
    path.ActivateNextPath("3");
    path.ActivateNextPath("-1");
    const std::size_t from = eng::Log::lineCount();
    path.ActivateNextPath("two");
    EXPECT_TRUE(eng::Log::contains("gate name \"two\" is not a number", from));
    EXPECT_FALSE(open(1));
    EXPECT_FALSE(open(2));
    // The name is that of the gate just passed, so "2" opens index 2, which is gate "3". Gate "2"
    // was never open itself; the call does not check that.
    path.ActivateNextPath("2");
    EXPECT_TRUE(open(2));

    e.input().queueKey(eng::Key::X, true); // the development key logs the route state
    e.frame(0.02);
    EXPECT_TRUE(eng::Log::contains("Path: False", from));
}

TEST_F(RouteTest, TheNextSpotsRouteBecomesTheRegisteredOneWhenItsSpotIsShown) {
    PathIndicator& first = route(1);
    eng::GameObject& nextSpot = e.scene().createObject("NextSpot");
    nextSpot.setActive(false);
    auto& second = nextSpot.addComponent<PathIndicator>();
    // Hiding the first route clears the registration, and showing the second one fills it. In
    // between there is no route at all, so users of the pointer must expect it to be empty.
    first.gameObject().setActive(false); // the completed spot is hidden first
    EXPECT_FALSE(PathIndicator::staticscript);
    nextSpot.setActive(true);
    EXPECT_EQ(PathIndicator::staticscript.get(), &second);
}

TEST_F(RouteTest, LeavingOneParkTriggerCountsAsOutsideEvenInsideAnother) {
    eng::GameObject& a = box("SpotA", {0, 0, 0}, {4, 4, 4}, true);
    eng::GameObject& b = box("SpotB", {0, 0, 3}, {4, 4, 4}, true);
    a.setTag("ParkTrigger");
    b.setTag("ParkTrigger");
    box("Gate", {0, 0, 20}, {4, 4, 4}, true);
    eng::GameObject& car = playerBody("Car", {0, 0, -10});
    car.getComponent<eng::BoxCollider>()->setSize({1, 1, 1});
    auto& tracker = car.addComponent<game::CollisionTriggerHandler>();

    // A covers z -2 to 2 and B 1 to 5. The 1-unit car spans 1 to 2 here, inside both, and 3.5 to
    // 4.5 at the next stop, inside B alone.
    driveTo(car, 1.5f); // inside both
    EXPECT_TRUE(tracker.ParkCheck());
    driveTo(car, 4.0f); // left A, still inside B
    EXPECT_FALSE(tracker.ParkCheck());
    driveTo(car, 20.0f); // a trigger of another kind
    EXPECT_FALSE(tracker.ParkCheck());
}

TEST_F(RouteTest, TheFinishLineWinsTwoSecondsAfterEachEntryOnce) {
    SV::sv_ilevelSelected = 3;
    eng::GameObject& gmObject = e.scene().createObject("GameManager");
    gmObject.addComponent<game::GameManager>();
    eng::GameObject& finish = box("Finish", {0, 0, 10}, {6, 4, 1}, true);
    finish.addComponent<game::LevelComplete>();
    eng::GameObject& car = playerBody("Car", {0, 0, 0});
    e.frame(0.02);
    SV::enum_GameState = game::e_GameState::Gameplay;

    driveTo(car, 10);
    driveTo(car, 0);
    driveTo(car, 10); // a second entry 0.2 s after the first
    // Each driveTo() takes 0.1 s, so the entries fall at 0 and 0.2 s and this run ends at 1.9 s.
    // At 2.1 s the first call has won while the second is still waiting; by 2.4 s that one has
    // fired too and changed nothing.
    run(1.6f);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
    run(0.2f);
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelComplete);
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefLevels), 4);
    EXPECT_TRUE(finish.getComponent<game::LevelComplete>()->isInvoking("LevelCompleteM"));
    run(0.3f);
    EXPECT_FALSE(finish.getComponent<game::LevelComplete>()->isInvoking("LevelCompleteM"));
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelComplete);
}

} // namespace
