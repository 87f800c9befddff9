#include "game/props/BezierPath.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "game/Register.hpp"
#include "game/props/Bezier.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using game::BezierPath;

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class BezierPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        e.resetScene();
    }

    /// A path through (point, handle) pairs, set up as at scene start.
    BezierPath& path(const std::vector<std::pair<glm::vec3, glm::vec3>>& pts) {
        auto& p = e.createObject("Path").addComponent<BezierPath>();
        for (auto& [pos, handle] : pts) {
            BezierPath::PathPoint pp;
            pp.p1 = pos;
            pp.h1 = handle;
            p.points.push_back(pp);
        }
        p.SetupPath();
        return p;
    }

    eng::Engine e;
};

TEST_F(BezierPathTest, StraightTwoPointPathHasItsMidpointAtHalfAndTenEqualChords) {
    BezierPath& p = path({{{0, 0, 0}, {0, 0, 0}}, {{10, 0, 0}, {0, 0, 0}}});
    expectNear(p.GetPositionByT(0.5f), {5, 0, 0}, 1e-4f);
    const auto& first = p.points[0];
    ASSERT_EQ(first.internalDistance.size(), 10u);
    EXPECT_NEAR(first.distance, 10.0f, 1e-4f);
    EXPECT_TRUE(p.points[1].internalDistance.empty()); // the last point starts no segment
    expectNear(p.GetPositionByDistance(5.0f), {5, 0, 0}, 1e-3f);
}

TEST_F(BezierPathTest, ChordLengthsSumToTheSegmentLengthOnACurve) {
    // Handles pull the path into a bend through three points.
    BezierPath& p = path({{{0, 0, 0}, {0, 0, 4}}, {{10, 0, 10}, {4, 0, 0}}, {{20, 5, 0}, {0, 0, -4}}});
    for (std::size_t i = 0; i + 1 < p.points.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& pt = p.points[i];
        ASSERT_EQ(pt.internalDistance.size(), 10u);
        float sum = std::accumulate(pt.internalDistance.begin(), pt.internalDistance.end(), 0.0f);
        EXPECT_NEAR(sum, pt.distance, 1e-4f);
        // The chords span the segment: longer than the straight line between its ends.
        EXPECT_GT(pt.distance, glm::length(p.points[i + 1].p1 - pt.p1));
    }
    EXPECT_NEAR(p.TotalDistance(), p.points[0].distance + p.points[1].distance, 1e-4f);
}

TEST_F(BezierPathTest, LookUpsClampToTheEnds) {
    BezierPath& p = path({{{0, 0, 0}, {0, 0, 4}}, {{10, 0, 10}, {4, 0, 0}}, {{20, 5, 0}, {0, 0, -4}}});
    const glm::vec3 first{0, 0, 0}, last{20, 5, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool byDistance;
        float arg;
        glm::vec3 expected;
    } cases[] = {
        {"t negative", false, -3.0f, first},
        {"t zero", false, 0.0f, first},
        {"t at n - 1", false, 2.0f, last},
        {"t beyond", false, 7.5f, last},
        {"t NaN", false, nan, last},
        {"t one is the middle point", false, 1.0f, {10, 0, 10}},
        {"distance negative", true, -1.0f, first},
        {"distance zero", true, 0.0f, first},
        {"distance beyond", true, p.TotalDistance() + 5.0f, last},
        {"distance NaN", true, nan, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 got = c.byDistance ? p.GetPositionByDistance(c.arg) : p.GetPositionByT(c.arg);
        expectNear(got, c.expected, 1e-3f);
    }
    // Just inside the total length is still on the last segment, close to its end.
    expectNear(p.GetPositionByDistance(p.TotalDistance() - 1e-3f), last, 0.05f);
}

TEST_F(BezierPathTest, ByDistanceEvensOutAnUnevenParameter) {
    // A straight line whose handles bunch the parameter at the ends: by t the midpoint of
    // the first half is off, by distance it is where the length says.
    BezierPath& p = path({{{0, 0, 0}, {1, 0, 0}}, {{10, 0, 0}, {1, 0, 0}}});
    EXPECT_GT(std::abs(p.GetPositionByT(0.25f).x - 2.5f), 0.3f);
    for (float d : {1.0f, 2.5f, 5.0f, 7.3f, 9.9f}) expectNear(p.GetPositionByDistance(d), {d, 0, 0}, 0.08f);
}

TEST_F(BezierPathTest, SetUpMeasuresAfreshAndSegmentsFollowMovedPoints) {
    BezierPath& p = path({{{0, 0, 0}, {0, 0, 0}}, {{10, 0, 0}, {0, 0, 0}}});
    // A length or a short chord list given in a scene file does not survive the set-up.
    p.points[0].distance = 99.0f;
    p.points[0].internalDistance = {1.0f, 2.0f};
    p.SetupPath();
    p.SetupPath();
    EXPECT_NEAR(p.points[0].distance, 10.0f, 1e-4f);
    EXPECT_EQ(p.points[0].internalDistance.size(), 10u);

    // A segment's cached polynomial is refreshed when one of its points moves.
    game::Bezier b;
    b.p2 = {0, 0, 10};
    expectNear(b.GetPointAtTime(1.0f), {0, 0, 10}, 1e-5f);
    b.p2 = {0, 4, 0};
    expectNear(b.GetPointAtTime(1.0f), {0, 4, 0}, 1e-5f);
    expectNear(b.GetPointAtTime(0.5f), {0, 2, 0}, 1e-5f);
}

} // namespace
