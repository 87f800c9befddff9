// The showroom camera: stepping from car to car with wrap-around, the menu state and the
// buttons while it glides, and the stat bars it asks for at each car.
#include "game/frontend/ShowroomFixture.hpp"

namespace {

using game::e_MenuState;
using showroomtest::Showroom;

class CameraHandlerTest : public showroomtest::ShowroomFixture {
protected:
    bool cameraAt(glm::vec3 p) const { return glm::distance(cam->transform().position(), p) < 1e-4f; }
};

TEST_F(CameraHandlerTest, EachCarFillsTheStatBarsWithItsOwnValues) {
    // Car 1 has fixed values; from car 2 on they rise with the number, so car 2 handles
    // worse than car 1 and car 8's bars run past full (drawn full).
    struct Row {
        int car;
        float speed, brake, handling;
    } rows[] = {{1, 0.1f, 0.125f, 0.25f},       {2, 0.125f, 0.16875f, 0.2175f}, {3, 0.225f, 0.29375f, 0.3675f},
                {4, 0.325f, 0.41875f, 0.5175f}, {5, 0.425f, 0.54375f, 0.6675f}, {6, 0.525f, 0.66875f, 0.8175f},
                {7, 0.625f, 0.79375f, 0.9675f}, {8, 0.725f, 0.91875f, 1.1175f}};
    load();
    run(1.3f); // arrived and the bars filled
    for (const Row& r : rows) {
        SCOPED_TRACE(r.car);
        const auto s = game::CameraHandler::StatsOf(r.car);
        EXPECT_FLOAT_EQ(s.speed, r.speed);
        EXPECT_FLOAT_EQ(s.brake, r.brake);
        EXPECT_FLOAT_EQ(s.handling, r.handling);
        ASSERT_EQ(cam->CarSelected(), r.car);
        EXPECT_FLOAT_EQ(fill("UI/Speed"), r.speed);
        EXPECT_FLOAT_EQ(fill("UI/Brake"), r.brake);
        EXPECT_FLOAT_EQ(fill("UI/Handling"), r.handling);
        cam->NextCar();
        run(0.62f); // arrived: the bars start again from empty
        EXPECT_LT(fill("UI/Speed"), 0.05f);
        run(0.7f);
    }
    EXPECT_EQ(cam->CarSelected(), 1) << "after car 8 comes car 1";
}

TEST_F(CameraHandlerTest, PagingWrapsAroundBothWaysAndOnlyPlainStepsHideTheShareButton) {
    load();
    arrive();
    eng::GameObject& fb = obj("UI/FB");

    fb.setActive(true);
    std::size_t from = eng::Log::lineCount();
    cam->PrevCar(); // car 1 -> car 8
    EXPECT_EQ(cam->CarSelected(), 8);
    EXPECT_TRUE(fb.activeSelf()) << "a wrap leaves the share button alone";
    EXPECT_FALSE(eng::Log::contains("index__", from)) << "a wrap writes no index line of its own";
    arrive();
    EXPECT_TRUE(eng::Log::contains("index__8", from)) << "the glide writes it";
    EXPECT_TRUE(cameraAt(glm::vec3(80.0f, 2.0f, -7.0f)));

    from = eng::Log::lineCount();
    cam->NextCar(); // car 8 -> car 1
    EXPECT_EQ(cam->CarSelected(), 1);
    EXPECT_TRUE(fb.activeSelf());
    EXPECT_FALSE(eng::Log::contains("index__", from));
    arrive();

    cam->NextCar(); // car 1 -> car 2: a plain step
    EXPECT_TRUE(eng::Log::contains("index__2", from));
    EXPECT_FALSE(fb.activeSelf());
    arrive();
    fb.setActive(true);
    cam->PrevCar(); // car 2 -> car 1
    EXPECT_FALSE(fb.activeSelf());
    arrive();
    EXPECT_EQ(cam->CarSelected(), 1);
    EXPECT_TRUE(cameraAt(glm::vec3(10.0f, 2.0f, -7.0f)));
}

TEST_F(CameraHandlerTest, WhileGlidingTheButtonsHideAndCommandsAreLockedUntilTheCarArrives) {
    SV::enum_MenuState = e_MenuState::Menu; // as the main menu left it
    load();
    eng::GameObject& group = obj("UI/Group");
    EXPECT_FALSE(group.activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Menu) << "the first glide leaves the state as it was";
    arrive();
    EXPECT_TRUE(group.activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::CarSelection);

    cam->NextCar();
    EXPECT_FALSE(group.activeSelf());
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None);
    run(0.4f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::None) << "still gliding";
    const float x = cam->transform().position().x;
    EXPECT_GT(x, 10.0f);
    EXPECT_LT(x, 20.0f);
    run(0.3f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::CarSelection);
    EXPECT_TRUE(group.activeSelf());
    EXPECT_EQ(text("UI/Name"), "CAR 2 / 8");
}

TEST_F(CameraHandlerTest, GoingBackSwitchesSelectAndBuyAtOnceGoingOnOnlyOnArrival) {
    eng::prefs().setString(SV::sv_prefVehiclesBought, "11000000");
    load();
    arrive();
    eng::GameObject& select = obj("UI/Group/Select");
    eng::GameObject& buy = obj("UI/Group/Buy");

    cam->NextCar(); // to car 2, owned
    arrive();
    cam->NextCar(); // to car 3, not owned
    EXPECT_TRUE(select.activeSelf()) << "going on, the buttons wait for the arrival";
    EXPECT_FALSE(buy.activeSelf());
    arrive();
    EXPECT_FALSE(select.activeSelf());
    EXPECT_TRUE(buy.activeSelf());

    cam->PrevCar(); // back to car 2, owned
    EXPECT_TRUE(select.activeSelf()) << "going back, they match the new car before the glide";
    EXPECT_FALSE(buy.activeSelf());
}

TEST_F(CameraHandlerTest, AStepStartedBeforeTheLastArrivalShowsOnlyTheCarItEndsAt) {
    load();
    arrive();
    cam->NextCar();
    run(0.3f);
    cam->NextCar(); // a direct call mid-glide (the dispatcher would refuse it)
    run(1.3f);      // arrived, and the price counted up
    EXPECT_EQ(cam->CarSelected(), 3);
    EXPECT_TRUE(cameraAt(glm::vec3(30.0f, 2.0f, -7.0f)));
    EXPECT_EQ(text("UI/Name"), "CAR 3 / 8");
    EXPECT_EQ(text("UI/Group/Buy/Price"), "2000");
}

TEST_F(CameraHandlerTest, AMismatchedShowroomShowsTheCarsItCanAndNeverLeavesTheButtonsHidden) {
    // Eight cars but seven camera spots, and cars without an arrival effect.
    load({.cars = 8, .spots = 7, .arrivalEffects = false});
    EXPECT_TRUE(eng::Log::contains("8 cars but 7 camera spots"));
    EXPECT_EQ(cam->CarCount(), 7);
    arrive();
    EXPECT_TRUE(shown("UI/Group")) << "a car without an arrival effect still brings the buttons up";
    EXPECT_TRUE(eng::Log::contains("has no arrival effect"));
    cam->PrevCar();
    EXPECT_EQ(cam->CarSelected(), 7);
    arrive();
    cam->NextCar();
    EXPECT_EQ(cam->CarSelected(), 1);
}

} // namespace
