// The free orbit in the showroom: it takes the view over where the showroom camera stands,
// turns around the car in view and keeps out of its neighbours, and hands the view back
// when the player pages on, without touching the showroom camera's glides.
#include "game/frontend/ShowroomFixture.hpp"

#include "engine/render/Camera.hpp"
#include "game/vehicle/CameraMovementHandler.hpp"
#include "game/vehicle/ShowroomOrbit.hpp"

#include <glm/geometric.hpp>

namespace {

using game::CAMERA_MODE;

class ShowroomOrbitTest : public showroomtest::ShowroomFixture {
protected:
    void loadWithOrbit() {
        nlohmann::json scene = showroomtest::showroomScene({});
        for (auto& o : scene["objects"])
            if (o["name"] == "Camera") o["components"].push_back({{"type", "Camera"}, {"fieldOfView", 42}});
        scene["objects"].push_back(
            {{"name", "Orbit"},
             {"components",
              {{{"type", "CameraMovementHandler"}, {"CameraMode", "Static"}},
               {{"type", "ShowroomOrbit"}, {"mf_carClearance", 4.0}, {"mf_carHeight", 3.0}}}},
             {"children", {{{"name", "Orbit Camera"}, {"components", {{{"type", "Camera"}}}}}}}});
        ASSERT_TRUE(e.loadSceneFromJson(scene.dump(), "CarSelection"));
        e.frame(0.02);
        cam = game::CameraHandler::staticscript.get();
        ASSERT_NE(cam, nullptr);
        showroomCam = cam->gameObject().getComponent<eng::Camera>();
        eng::GameObject& pivot = obj("Orbit");
        orbitCam = obj("Orbit/Orbit Camera").getComponent<eng::Camera>();
        orbit = pivot.getComponent<game::CameraMovementHandler>();
        lend = pivot.getComponent<game::ShowroomOrbit>();
    }
    static bool samePose(const eng::Transform& a, const eng::Transform& b) {
        return glm::distance(a.position(), b.position()) < 1e-3f && glm::dot(a.forward(), b.forward()) > 0.99999f;
    }

    eng::Camera* showroomCam = nullptr;
    eng::Camera* orbitCam = nullptr;
    game::CameraMovementHandler* orbit = nullptr;
    game::ShowroomOrbit* lend = nullptr;
};

TEST_F(ShowroomOrbitTest, TheOrbitTurnsAroundTheCarInViewOnlyWhileTheShowroomCameraStands) {
    loadWithOrbit();
    EXPECT_FALSE(lend->Orbiting()); // gliding to car 1
    EXPECT_EQ(orbit->CameraMode, CAMERA_MODE::Static);
    run(1.3f);
    ASSERT_EQ(SV::enum_MenuState, game::e_MenuState::CarSelection);
    ASSERT_TRUE(lend->Orbiting());
    EXPECT_EQ(orbit->CameraMode, CAMERA_MODE::FreeHand);
    EXPECT_EQ(eng::Camera::main(), orbitCam);
    EXPECT_FALSE(showroomCam->enabled());
    EXPECT_TRUE(samePose(orbitCam->transform(), showroomCam->transform())) << "taken over where it looked";
    EXPECT_FLOAT_EQ(orbitCam->fieldOfView, 42.0f);

    // A drag in the middle of the screen turns the view around car 1; the showroom camera
    // stays at its spot.
    const glm::vec3 car1 = obj("Cars/Car1").transform().position();
    const glm::vec3 spot = showroomCam->transform().position();
    const float radius = glm::distance(orbitCam->transform().position(), car1);
    auto& in = e.input();
    in.queueTouchDown(1, {600, 360});
    e.frame(0.02);
    in.queueTouchMove(1, {610, 360}); // about 20 degrees, once the rate has died away
    e.frame(0.02);
    in.queueTouchUp(1, {610, 360});
    run(0.5f);
    const glm::vec3 moved = orbitCam->transform().position();
    EXPECT_GT(glm::distance(moved, spot), 1.0f);
    EXPECT_NEAR(glm::distance(moved, car1), radius, 0.05f);
    EXPECT_TRUE(glm::distance(showroomCam->transform().position(), spot) < 1e-4f);

    // Turned to face car 2's side, the view moves in rather than into car 2.
    obj("Orbit").transform().setLocalEulerAngles({12, -90, 0});
    e.frame(0.02);
    const glm::vec3 side = orbitCam->transform().position();
    const glm::vec3 car2 = obj("Cars/Car2").transform().position();
    EXPECT_GE(glm::length(glm::vec2(side.x - car2.x, side.z - car2.z)), 4.0f - 1e-3f);
    EXPECT_LT(glm::distance(side, car1), radius - 0.5f);

    // Paging on: the orbit freezes, eases back onto the showroom camera as it glides, and
    // hands the view back; at car 2 it takes over again, around car 2.
    cam->NextCar();
    e.frame(0.02);
    EXPECT_EQ(orbit->CameraMode, CAMERA_MODE::Static);
    run(0.4f);
    EXPECT_FALSE(lend->Orbiting());
    EXPECT_TRUE(showroomCam->enabled());
    EXPECT_FALSE(orbitCam->enabled());
    EXPECT_EQ(eng::Camera::main(), showroomCam);
    run(1.3f);
    ASSERT_TRUE(lend->Orbiting());
    EXPECT_TRUE(samePose(orbitCam->transform(), showroomCam->transform()));
    EXPECT_NEAR(obj("Orbit").transform().position().x, car2.x, 1e-4f);
}

} // namespace
