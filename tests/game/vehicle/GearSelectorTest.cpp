/*
 * Runs the on-screen gear toggles against two cars, one the player's and one driven by the
 * computer. A switched toggle goes through its group to the selector, which turns the toggle's
 * object name into Gearval and passes it on by callback to the player's car. Choosing park also
 * starts a park check, which is counted by its log lines. The scene's starting gear is applied
 * only after two seconds, so tests that depend on it run past that first.
 */
#include "game/level/LevelFixture.hpp"

#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/vehicle/GearTogglesUI.hpp"
#include "game/vehicle/VehicleGearBridge.hpp"

#include <algorithm>

namespace {

using game::GearTogglesUI;

class GearSelectorTest : public leveltest::LevelFixture {
protected:
    // The base set-up comes first, then the cars, the toggle group, the selector that refers to
    // the group, and the bridge last; the closing frame lets them all start.
    void SetUp() override {
        LevelFixture::SetUp();
        player = &car("Player");
        computer = &car("Traffic");
        computer->setComputerDriven(true);
        e.scene().createObject("ParkCheck").addComponent<game::PlayerManager>();

        eng::GameObject& groupObject = e.scene().createObject("Gears");
        group = &groupObject.addComponent<eng::ToggleGroup>();
        // The object names are data, because the selector reads the gear from them: 0 is drive, 1
        // park, 2 reverse, and "drive" can't be read as a number. Positions in `toggles` follow
        // this list.
        for (const char* name : {"0", "1", "2", "drive"}) {
            eng::GameObject& g = e.scene().createObject(name, &groupObject.transform());
            // Inactive until isOn and the group are set, so that "0" is already the chosen toggle
            // when it becomes active.
            g.setActive(false);
            auto& t = g.addComponent<eng::Toggle>();
            t.isOn = std::string(name) == "0";
            t.group = group;
            g.setActive(true);
            toggles.push_back(&t);
        }
        eng::GameObject& sel = e.scene().createObject("GearSelector");
        sel.setActive(false);
        selector = &sel.addComponent<GearTogglesUI>();
        selector->GearToggles = group;
        sel.setActive(true);
        e.scene().createObject("Bridge").addComponent<game::VehicleGearBridge>();
        e.frame(0.02);
    }
    eng::VehicleController& car(const std::string& name) {
        eng::GameObject& g = e.scene().createObject(name);
        g.addComponent<eng::Rigidbody>();
        return g.addComponent<eng::VehicleController>();
    }
    // `from` counts every line ever logged, while `lines` may hold only the latest. If 500 were
    // logged and 200 kept, the oldest kept is number 300, so from = 450 starts at index 150 and
    // from = 250 starts at 0.
    std::size_t parkChecksSince(std::size_t from) const {
        const auto& lines = eng::Log::captured();
        const std::size_t first = eng::Log::lineCount() - lines.size();
        std::size_t n = 0;
        for (std::size_t i = from > first ? from - first : 0; i < lines.size(); ++i)
            if (lines[i].find("Park check:") != std::string::npos) ++n;
        return n;
    }

    eng::VehicleController* player = nullptr;
    eng::VehicleController* computer = nullptr;
    eng::ToggleGroup* group = nullptr;
    std::vector<eng::Toggle*> toggles;
    GearTogglesUI* selector = nullptr;
};

TEST_F(GearSelectorTest, TheSceneGearIsAppliedTwoSecondsInAndEverySwitchShiftsThePlayersCar) {
    EXPECT_EQ(GearTogglesUI::Instance.get(), selector);
    EXPECT_FALSE(player->semiAutomatic());
    run(2.1f);
    EXPECT_TRUE(player->semiAutomatic());
    EXPECT_TRUE(computer->semiAutomatic());
    EXPECT_EQ(selector->Gearval, 0);

    toggles[2]->setIsOn(true); // reverse
    EXPECT_EQ(selector->Gearval, 2);
    EXPECT_EQ(player->targetGear(), -1);
    EXPECT_FALSE(player->neutral());
    EXPECT_EQ(computer->targetGear(), 0); // the computer's gear is its own

    const std::size_t from = eng::Log::lineCount();
    toggles[1]->setIsOn(true); // park
    EXPECT_TRUE(player->neutral());
    selector->GetActiveToggle(group); // park again runs another check
    // The wait gives both checks time to write their lines before they are counted.
    run(1.1f);
    EXPECT_EQ(parkChecksSince(from), 2u);

    toggles[3]->setIsOn(true); // a name that is no number drives
    EXPECT_EQ(selector->Gearval, 0);
    EXPECT_EQ(player->targetGear(), 0);
    EXPECT_FALSE(player->neutral());
}

TEST_F(GearSelectorTest, ATapOnTheChosenParkChecksAgainAndTheKeyLightsItLikeATap) {
    run(2.1f); // the scene's gear applied
    std::size_t from = eng::Log::lineCount();
    toggles[1]->onPointerClick({}); // P
    EXPECT_TRUE(toggles[1]->isOn);
    EXPECT_TRUE(player->neutral());
    toggles[1]->onPointerClick({}); // P once more, without going through D
    EXPECT_TRUE(toggles[1]->isOn);
    run(1.1f);
    EXPECT_EQ(parkChecksSince(from), 2u);

    // The P key shifts into park and lights P, and asks for one check (the car's own).
    toggles[0]->onPointerClick({}); // D
    EXPECT_FALSE(player->neutral());
    // Counting starts anew here, so the two checks from the taps above are left out.
    from = eng::Log::lineCount();
    e.input().queueKey(eng::Key::P, true);
    e.frame(0.02);
    e.input().queueKey(eng::Key::P, false);
    EXPECT_TRUE(toggles[1]->isOn);
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_EQ(selector->Gearval, GearTogglesUI::kPark);
    EXPECT_TRUE(player->neutral());
    run(1.1f);
    EXPECT_EQ(parkChecksSince(from), 1u);

    // Where the toggles are out of reach (the play area hidden), the key lights nothing.
    toggles[0]->onPointerClick({});
    // Drive is chosen first so that a change would show: with the group hidden the key must
    // neither move Gearval nor put the car in neutral.
    group->gameObject().setActive(false);
    e.input().queueKey(eng::Key::P, true);
    e.frame(0.02);
    e.input().queueKey(eng::Key::P, false);
    group->gameObject().setActive(true);
    EXPECT_EQ(selector->Gearval, GearTogglesUI::kDrive);
    EXPECT_FALSE(player->neutral());
}

// Only SetUp's single frame has passed, so the semi-automatic mode seen here doesn't come from the
// two-second start.
TEST_F(GearSelectorTest, ACarWithoutControlKeepsItsGearAndNoCallbackOnlyStoresTheValue) {
    player->setControlEnabled(false);
    toggles[2]->setIsOn(true);
    EXPECT_EQ(player->targetGear(), 0);
    EXPECT_TRUE(player->semiAutomatic());

    player->setControlEnabled(true);
    selector->ReferenceToGear(nullptr);
    // Reverse is already chosen, so the selection passes through toggle 0 to make the last switch
    // a real change.
    toggles[2]->setIsOn(false);
    toggles[0]->setIsOn(true);
    toggles[2]->setIsOn(true);
    EXPECT_EQ(selector->Gearval, 2);
    EXPECT_EQ(player->targetGear(), 0);

    group->setAllTogglesOff();
    // 7 matches no toggle, so finding it unchanged shows that a group with nothing chosen leaves
    // the stored value alone.
    selector->Gearval = 7;
    selector->GetActiveToggle(group);
    EXPECT_EQ(selector->Gearval, 7);
}

} // namespace
