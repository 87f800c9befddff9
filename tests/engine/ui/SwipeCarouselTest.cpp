#include "engine/ui/SwipeCarousel.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"

#include <gtest/gtest.h>

namespace {

class Carousel : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        engine.resetScene();
        engine.input().setScreenSize({1280, 720});
        c = &engine.scene().createObject("Carousel").addComponent<eng::SwipeCarousel>();
        c->maxIndex = 4;
        c->stepWidth = 100;
        c->edgeTaps = false;
        c->setup();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    /// Drags finger 1 from x0 to x1 in `frames` even steps, holds, then lifts.
    void drag(float x0, float x1, int frames, int holdFrames = 0) {
        engine.input().queueTouchDown(1, {x0, 360});
        frame();
        for (int i = 1; i <= frames; ++i) {
            engine.input().queueTouchMove(1,
                                          {x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(frames), 360});
            frame();
        }
        frame(holdFrames);
        engine.input().queueTouchUp(1, {x1, 360});
        frame();
    }
    eng::Engine engine;
    eng::SwipeCarousel* c = nullptr;
};

TEST_F(Carousel, FollowsTheFingerThenGlidesToTheNearestIndex) {
    engine.input().queueTouchDown(1, {900, 360});
    frame();
    EXPECT_TRUE(c->fingerDown());
    for (int i = 1; i <= 20; ++i) {
        engine.input().queueTouchMove(1, {900.0f - 11.5f * static_cast<float>(i), 360});
        frame();
    }
    // 230 pixels to the left at 100 pixels a step: 2.3 items along, exactly under the finger.
    EXPECT_NEAR(c->smoothedPosition(), 2.3f, 1e-4f);
    EXPECT_EQ(c->currentIndex, 0);
    frame(20); // held still: the flick speed dies away
    engine.input().queueTouchUp(1, {670, 360});
    frame();
    EXPECT_FALSE(c->fingerDown());
    EXPECT_EQ(c->currentIndex, 2);
    frame(120);
    EXPECT_FLOAT_EQ(c->smoothedPosition(), 2.0f);
}

TEST_F(Carousel, QuickFlicksAndEnds) {
    drag(700, 660, 2); // 0.4 of a step, but fast: one step on
    EXPECT_EQ(c->currentIndex, 1);
    frame(120);
    drag(700, 660, 2, 30); // the same distance held before lifting snaps back
    EXPECT_EQ(c->currentIndex, 1);
    frame(120);
    drag(1200, 100, 10, 30); // far past the last item: stops at the end
    EXPECT_EQ(c->currentIndex, 4);
    frame(120);
    EXPECT_FLOAT_EQ(c->smoothedPosition(), 4.0f);
    // Setting the index glides there (clamped) without a finger.
    c->currentIndex = 9;
    frame();
    EXPECT_EQ(c->currentIndex, 4);
    c->currentIndex = 1;
    frame();
    EXPECT_GT(c->smoothedPosition(), 1.0f);
    EXPECT_LT(c->smoothedPosition(), 4.0f);
    frame(120);
    EXPECT_FLOAT_EQ(c->smoothedPosition(), 1.0f);
}

TEST_F(Carousel, DragAreaAndEdgeTaps) {
    c->dragArea = {0, 0, 640, 720}; // the left half only
    drag(1000, 700, 10, 30);
    EXPECT_EQ(c->currentIndex, 0);
    EXPECT_FALSE(c->fingerDown());
    c->dragArea = {};
    auto tap = [&](float x) {
        engine.input().queueTouchDown(1, {x, 360});
        frame();
        engine.input().queueTouchUp(1, {x, 360});
        frame();
    };
    tap(1250);
    EXPECT_EQ(c->currentIndex, 0); // edge taps are off
    c->edgeTaps = true;
    tap(1250);
    tap(1250);
    tap(20);
    tap(640); // the middle does nothing
    EXPECT_EQ(c->currentIndex, 1);
}

} // namespace
