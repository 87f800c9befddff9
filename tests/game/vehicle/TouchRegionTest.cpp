/*
 * Puts three fingers on a touch area and lifts them one at a time, reading the region's pressed
 * and released flags after the frames that deliver the touches.
 */
#include "game/vehicle/TouchRegion.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TouchArea.hpp"
#include "engine/ui/UiModule.hpp"
#include "game/Register.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TouchRegionTest, FollowsTheFingerAndStaysReleasedWhileTwoFingersRemain) {
    eng::registerEngineTypes(eng::TypeRegistry::global());
    game::registerAll(eng::TypeRegistry::global());
    eng::Engine e;
    e.addModule<eng::UiModule>();
    e.resetScene();
    e.input().setScreenSize({1280, 720});
    eng::GameObject& canvas = e.scene().createObject("Canvas");
    canvas.addComponent<eng::Canvas>();
    canvas.addComponent<eng::RectTransform>();
    eng::GameObject& area = e.scene().createObject("TouchArea", &canvas.transform());
    auto& rect = area.addComponent<eng::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    area.addComponent<eng::TouchArea>();
    auto& region = area.addComponent<game::TouchRegion>();
    EXPECT_EQ(game::TouchRegion::Instance.get(), &region);

    auto& in = e.input();
    // Queued touches take effect only when a frame runs, so each change is followed by at least
    // one before the flags are read.
    auto frame = [&] { e.frame(1.0 / 60); };
    in.queueTouchDown(1, {300, 300});
    in.queueTouchDown(2, {600, 300});
    in.queueTouchDown(3, {900, 300});
    frame();
    EXPECT_TRUE(region.ControlsPressed);
    EXPECT_FALSE(region.ControlsReleased);

    // Going from three fingers to two swaps the flags: pressed drops and released rises, although
    // fingers are still on the area.
    in.queueTouchUp(1, {300, 300});
    frame();
    EXPECT_FALSE(region.ControlsPressed);
    EXPECT_TRUE(region.ControlsReleased);
    frame();
    frame();
    EXPECT_TRUE(region.ControlsReleased); // two fingers still down

    // With one finger left the released flag must fall again; it is read after two frames, not
    // straight after the lift.
    in.queueTouchUp(2, {600, 300});
    frame();
    frame();
    EXPECT_FALSE(region.ControlsReleased);
}

} // namespace
