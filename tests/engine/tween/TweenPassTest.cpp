#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/tween/Tween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using eng::LoopType;
namespace tween = eng::tween;

class TweenPass : public ::testing::Test {
protected:
    void SetUp() override {
        eng::installTween(engine, {});
        engine.resetScene();
    }
    eng::TweenModule& tweens() { return *eng::TweenModule::of(engine); }
    eng::Engine engine;
};

// An axis swing keeps the other two angles and lands on the same rotation as setting the
// euler angles would, for any start pose, any axis and angles of any size.
TEST_F(TweenPass, AxisRotationMatchesTheEulerRotationAtEveryAngle) {
    const glm::vec3 poses[] = {{0, 0, 0}, {20, 30, 40}, {-60, 200, 10}, {45, -135, 300}};
    const std::pair<float, float> swings[] = {{0, 90}, {-1000, 725}, {170, 190}, {350, 370}, {-90, 270}, {0, 3600}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const auto& pose : poses) {
            for (auto [from, to] : swings) {
                SCOPED_TRACE(testing::Message() << "axis " << axis << " pose " << pose.x << "," << pose.y << ","
                                                << pose.z << " from " << from << " to " << to);
                engine.resetScene();
                eng::Transform& t = engine.createObject("Swing").transform();
                t.setLocalEulerAngles(pose);
                const glm::vec3 start = t.localEulerAngles(); // the other two angles as read back
                tween::rotateLocal(t, static_cast<tween::Axis>(axis), to, 1.0f).setFrom(from);
                for (int k = 1; k <= 4; ++k) {
                    engine.frame(0.25);
                    glm::vec3 euler = start;
                    euler[axis] = from + (to - from) * 0.25f * static_cast<float>(k);
                    const glm::quat expected = eng::Transform::fromEuler(euler);
                    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), expected)), 1.0f, 2e-6f) << "at " << k * 0.25;
                }
            }
        }
    }
}

// Update callbacks that start more tweens with callbacks of their own while the pass runs
// (the storage grows under the running callback), across many tweens.
TEST_F(TweenPass, UpdateCallbacksThatStartTweensWhileThePassRuns) {
    auto& host = engine.createObject("Host");
    std::vector<int> calls(600, 0);
    int spawnedCalls = 0;
    for (int i = 0; i < 600; ++i) {
        tween::value(host, 0.0f, 1.0f, 1.0f).onUpdate([&, i](float v) {
            ++calls[static_cast<std::size_t>(i)];
            EXPECT_GT(v, 0.0f);
            if (calls[static_cast<std::size_t>(i)] == 1)
                tween::value(host, 0.0f, 2.0f, 1.0f).onUpdate([&](float) { ++spawnedCalls; });
        });
    }
    engine.frame(0.25);
    EXPECT_EQ(spawnedCalls, 0); // started during the pass: they join on the next
    EXPECT_EQ(tweens().count(), 1200u);
    engine.frame(0.25);
    EXPECT_EQ(spawnedCalls, 600);
    for (int c : calls) EXPECT_EQ(c, 2);
}

// What an earlier tween's callback does to a later one counts in the same frame.
TEST_F(TweenPass, ACallbackActsOnLaterTweensInTheSameFrame) {
    auto& a = engine.createObject("A");
    auto& b = engine.createObject("B");
    eng::Tween later;
    tween::value(a, 0.0f, 1.0f, 1.0f).onUpdate([&](float) {
        later.kill();
        tween::kill(b); // already dead: nothing more
    });
    later = tween::moveLocalX(b.transform(), 1.0f, 1.0f);
    engine.frame(0.25);
    EXPECT_EQ(b.transform().localPosition().x, 0.0f);
    EXPECT_FALSE(later.alive());
}

// Targets destroyed under many running tweens: their tweens end, the rest keep going.
TEST_F(TweenPass, ManyTargetsDestroyedMidRun) {
    std::vector<eng::GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(&engine.createObject("T"));
        tween::moveLocalY(objects.back()->transform(), 1.0f, 1.0f).setLoops(-1, LoopType::PingPong);
    }
    engine.frame(0.25);
    for (int i = 0; i < 40; i += 2) engine.destroy(*objects[static_cast<std::size_t>(i)]);
    engine.frame(0.25);
    engine.frame(0.25);
    EXPECT_EQ(tweens().count(), 20u);
    EXPECT_NEAR(objects[1]->transform().localPosition().y, 0.75f, 1e-5f);
}

} // namespace
