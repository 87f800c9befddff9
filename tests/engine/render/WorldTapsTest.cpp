/*
 * Checks that touches reach 3D objects through the main camera. The picker and projector are
 * installed on the UI, box colliders are placed around a camera, and points projected by the UI
 * are fed back in as touches. The events log then shows which object was tapped.
 */
#include "../ui/UiFixture.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/WorldTaps.hpp"

namespace {

class WorldTaps : public uitest::UiTest {};

TEST_F(WorldTaps, TapsOnCollidersGoThroughTheMainCamera) {
    eng::installPhysics(engine, {});
    ui->setWorldPicker(&eng::WorldTaps::pick);
    ui->setWorldProjector(&eng::WorldTaps::project);
    auto& cam = engine.scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<eng::Camera>();
    // Two tiles ahead of the camera, left and right of the view's centre.
    auto& left = engine.scene().createObject("Tile_1");
    left.transform().setPosition({-2, 0, 10});
    left.addComponent<eng::BoxCollider>();
    logOn(left);
    auto& right = engine.scene().createObject("Tile_2");
    right.transform().setPosition({2, 0, 10});
    right.addComponent<eng::BoxCollider>();
    logOn(right);
    auto& behind = engine.scene().createObject("Behind");
    behind.transform().setPosition({0, 0, -10});
    behind.addComponent<eng::BoxCollider>();
    frame();

    // Tile_2 sits at x = 2, so it must project right of the centre (640, 360) at the same height.
    // Behind has z = -10, and the projection returns false for it.
    glm::vec2 p;
    ASSERT_TRUE(ui->screenPointOf(right, p));
    EXPECT_GT(p.x, 640.0f);
    EXPECT_NEAR(p.y, 360.0f, 0.5f);
    EXPECT_FALSE(ui->screenPointOf(behind, p));

    ASSERT_TRUE(ui->screenPointOf(left, p));
    engine.input().queueTouchDown(0, p);
    // Down and up are queued with a frame after each, so the press is processed before the
    // release.
    frame();
    engine.input().queueTouchUp(0, p);
    frame();
    engine.input().queueTouchDown(0, {640, 20}); // empty sky
    frame();
    engine.input().queueTouchUp(0, {640, 20});
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"Tile_1.tap"}));
}

} // namespace
