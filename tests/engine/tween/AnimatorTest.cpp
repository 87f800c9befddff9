/*
 * Plays keyframe animations by stepping an engine at 60 frames a second and compares the resulting
 * pose with what the keys give. Most tests take a door with two keys one second apart, change its
 * settings before the first frame, run for a while and read the transform. The last one loads its
 * animator from scene text instead, for which the set-up registers the engine's types.
 */
#include "engine/tween/Animator.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::Animator;

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        e.resetScene();
    }

    /// A door that slides 2 m forward and turns 90 degrees in one second.
    Animator& door(bool enabled = true) {
        eng::GameObject& g = e.createObject("Door");
        auto& a = g.addComponent<Animator>();
        // A key holds its time, position, Euler angles in degrees and scale, in that order.
        a.keys = {{0.0f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {1.0f, {0, 0, 2}, {0, 90, 0}, {2, 2, 2}}};
        a.setEnabled(enabled);
        return a;
    }

    void run(double seconds) {
        // The cast cuts off decimals, so 0.5 is added to round to the nearest frame. A product a
        // hair below a whole number then does not lose a frame: 1.25 s gives 75.
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
    }

    eng::Engine e;
};

TEST_F(AnimatorTest, PoseOverTimeFollowsInterpolationLoopAndTimeScale) {
    // The expected z is 2 m times the eased fraction. Smooth at 0.25 is 3 * 0.0625 - 2 * 0.015625
    // = 0.15625. The looping row is 0.25 s into its second pass, so z = 0.5, and one real second
    // at half speed is 0.5 s of play, so z = 1.
    struct Case {
        const char* name;
        Animator::Interpolation interp;
        bool loop;
        float timeScale;
        double seconds; // real time run
        float z;        // expected local z
        bool playing;   // still playing afterwards
    } cases[] = {
        {"linear mid", Animator::Interpolation::Linear, false, 1.0f, 0.5, 1.0f, true},
        {"smooth quarter", Animator::Interpolation::Smooth, false, 1.0f, 0.25, 2.0f * 0.15625f, true},
        {"stops on last key", Animator::Interpolation::Linear, false, 1.0f, 1.5, 2.0f, false},
        {"loop starts over", Animator::Interpolation::Linear, true, 1.0f, 1.25, 0.5f, true},
        {"game time is scaled", Animator::Interpolation::Linear, false, 0.5f, 1.0, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.resetScene();
        e.time().timeScale = c.timeScale;
        Animator& a = door();
        a.interpolation = c.interp;
        a.loop = c.loop;
        run(c.seconds);
        // In linear play one frame moves the door 2 / 60 = 0.033 m, so the tolerance accepts less
        // than one frame of drift.
        EXPECT_NEAR(a.transform().localPosition().z, c.z, 0.02f);
        EXPECT_EQ(a.isPlaying(), c.playing);
    }
    e.time().timeScale = 1.0f;
}

TEST_F(AnimatorTest, EndPoseHoldsEveryTrackAndScaleOnlyWhenAsked) {
    Animator& a = door();
    run(2.0);
    eng::Transform& t = a.transform();
    EXPECT_NEAR(t.localPosition().z, 2.0f, 1e-4f);
    EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f); // scale track is off by default

    e.resetScene();
    Animator& b = door();
    // The switches work per track: here scale follows its keys while position, though it has keys
    // too, stays at zero.
    b.animateScale = true;
    b.animatePosition = false;
    run(2.0);
    EXPECT_NEAR(b.transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.transform().localPosition().z, 0.0f);
}

TEST_F(AnimatorTest, DisabledDoesNotPlayAndEnablingStartsFromTheFirstKey) {
    Animator& a = door(false);
    run(1.0);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.transform().localPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(a.transform().localEulerAngles().y, 0.0f);

    a.setEnabled(true);
    run(0.5);
    // Half a second after enabling, z is 1. Had the disabled second counted as play time, the door
    // would already be at 2.
    EXPECT_NEAR(a.transform().localPosition().z, 1.0f, 0.02f);
    // Enabling a finished animation again leaves it on its last key.
    run(1.0);
    a.setEnabled(false);
    a.setEnabled(true);
    run(0.2);
    EXPECT_NEAR(a.transform().localPosition().z, 2.0f, 1e-4f);
    // play() starts it over.
    a.play();
    // The door covers 2 m in a second, so a quarter of a second from the first key gives 0.5.
    run(0.25);
    EXPECT_NEAR(a.transform().localPosition().z, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, SceneFileSetsKeysAndStartsDisabled) {
    const std::string scene = R"({"objects": [{"name": "Door", "components": [
        {"type": "Animator", "enabled": false, "interpolation": "Smooth",
         "keys": [{"time": 1.0, "rotation": [0, 120, 0]}, {"time": 0.0, "rotation": [0, 0, 0]}]}]}]})";
    ASSERT_TRUE(e.loadSceneFromJson(scene));
    eng::GameObject* door = e.find("Door");
    ASSERT_NE(door, nullptr);
    auto* a = door->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(a->interpolation, Animator::Interpolation::Smooth);
    a->setEnabled(true);
    // This runs past the last key at 1.0 s. The text lists the key at time 0 last, so without
    // sorting the door could end at 0 degrees instead of 120.
    run(1.2);
    // Keys out of order are played sorted.
    EXPECT_NEAR(door->transform().localEulerAngles().y, 120.0f, 1e-3f);
    EXPECT_FALSE(a->isPlaying());
}

} // namespace
