/*
 * Checks scene transforms against poses worked out by hand: a child's world pose under a moved,
 * turned and scaled parent, changes of parent, Euler angle round trips, and moves in own or world
 * space. The tests that need objects each build an Engine and take a scene from resetScene(),
 * while the Euler test calls the static conversions alone. Vectors are compared through near(),
 * since rotations leave small rounding errors.
 */
#include "engine/runtime/Engine.hpp"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {

// The tolerance applies to each component separately, not to the distance between the points.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

TEST(Transform, WorldPoseFollowsTheHierarchy) {
    eng::Engine e;
    auto& s = e.resetScene();
    auto& parent = s.createObject("Parent");
    auto& child = s.createObject("Child", &parent.transform());
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+Z) to the right (+X); scale 2 doubles the offset.
    EXPECT_TRUE(near(child.transform().position(), {12, 0, 0}));
    EXPECT_TRUE(near(child.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(near(child.transform().lossyScale(), {2, 2, 2}));
    // World (10, 0, -4) lies (0, 0, -4) from the parent. Yaw 90 turns local +X to world -Z, so
    // that is 4 along local X, and the parent's scale 2 halves it to 2.
    child.transform().setPosition({10, 0, -4});
    EXPECT_TRUE(near(child.transform().localPosition(), {2, 0, 0}));
    EXPECT_EQ(parent.transform().find("Child"), &child.transform());
}

TEST(Transform, ReparentingKeepsTheWorldPoseWhenAsked) {
    eng::Engine e;
    auto& s = e.resetScene();
    auto& a = s.createObject("A");
    auto& b = s.createObject("B");
    a.transform().setPosition({5, 1, 0});
    a.transform().setEulerAngles({0, 45, 0});
    b.transform().setPosition({1, 2, 3});
    b.transform().setParent(&a.transform(), true);
    EXPECT_TRUE(near(b.transform().position(), {1, 2, 3}));
    // Only A is still a root, because B now hangs under it.
    EXPECT_EQ(s.roots().size(), 1u);
    b.transform().setParent(nullptr, false);
    EXPECT_EQ(s.roots().size(), 2u);
    a.transform().setParent(&b.transform());
    b.transform().setParent(&a.transform()); // a cycle is refused
    EXPECT_EQ(b.transform().parent(), nullptr);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 10}, {30, 45, 10}},
        {{-20, 370, 0}, {340, 10, 0}}, {{0, 180, 0}, {0, 180, 0}}, {{10, 0, -5}, {10, 0, 355}},
    };
    // Angles outside the range wrap when read back: -20 becomes 340 and 370 becomes 10. The
    // tolerance is wider here because each value goes through a quaternion or similar rotation
    // form and back.
    for (const Case& c : cases) {
        glm::vec3 got = eng::Transform::toEuler(eng::Transform::fromEuler(c.in));
        EXPECT_TRUE(near(got, c.out, 1e-2f))
            << c.in.x << "," << c.in.y << "," << c.in.z << " -> " << got.x << "," << got.y << "," << got.z;
    }
}

TEST(Transform, TranslateAndRotateInOwnSpace) {
    eng::Engine e;
    auto& g = e.resetScene().createObject("Car");
    g.transform().setEulerAngles({0, 90, 0});
    g.transform().translate({0, 0, 2}); // forward in own space is world +X
    EXPECT_TRUE(near(g.transform().position(), {2, 0, 0}));
    g.transform().translate({0, 0, 2}, eng::Space::World);
    EXPECT_TRUE(near(g.transform().position(), {2, 0, 2}));
    g.transform().rotate({0, 90, 0});
    EXPECT_TRUE(near(g.transform().eulerAngles(), {0, 180, 0}, 1e-3f));
    EXPECT_TRUE(near(g.transform().right(), {-1, 0, 0}));
    // The object stands at (2, 0, 2), so the target lies straight along world +Z.
    g.transform().lookAt({2, 0, 10});
    EXPECT_TRUE(near(g.transform().forward(), {0, 0, 1}));
}

} // namespace
