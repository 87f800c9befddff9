// Camera maths works headless (no GL): projection, rays, the main camera, draw distances.
#include "engine/render/Camera.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

// Exercises the camera against a fixed 1280 by 720 screen with no window, so the screen centre is
// (640, 360). GoogleTest builds a new fixture, and with it a new engine, for each test. SetUp
// empties the scene before cameras are added through the helper or from JSON. The tests then query
// a camera directly, or look it up through the static Camera::main() and allCameras(), which take
// no engine argument.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is global while the engine is per test, so this registration is repeated in
        // one process and has to tolerate that.
        eng::registerEngineTypes(eng::TypeRegistry::global());
        engine.resetScene();
        engine.input().setScreenSize({1280, 720});
    }
    // Leaves the rotation as created, which faces +Z; tests that need another view turn the camera
    // afterwards.
    eng::Camera& camera(const char* name, float depth, glm::vec3 pos = {0, 0, 0}) {
        auto& g = engine.scene().createObject(name);
        g.transform().setPosition(pos);
        auto& c = g.addComponent<eng::Camera>();
        c.depth = depth;
        return c;
    }
    eng::Engine engine;
};

TEST_F(CameraTest, ProjectsPointsAndCastsRaysBothWays) {
    auto& cam = camera("Cam", 0, {0, 2, -10});
    // Straight ahead lands in the centre, at its distance in front.
    glm::vec3 s = cam.worldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(s.x, 640.0f, 1e-3f);
    EXPECT_NEAR(s.y, 360.0f, 1e-3f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    // Right is right and up is up (screen y grows downwards).
    glm::vec3 r = cam.worldToScreenPoint({1, 3, 0});
    EXPECT_GT(r.x, 640.0f);
    EXPECT_LT(r.y, 360.0f);
    // A ray through a projected point passes through the point again.
    for (glm::vec3 p : {glm::vec3(1, 3, 0), glm::vec3(-4, 0.5f, 20), glm::vec3(2.5f, -1, 3)}) {
        glm::vec3 sp = cam.worldToScreenPoint(p);
        eng::Ray ray = cam.screenPointToRay({sp.x, sp.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        glm::vec3 toP = p - ray.origin;
        // With a unit direction, the cross product's length is the point's perpendicular distance
        // from the ray's line, which is why the length is checked first.
        EXPECT_NEAR(glm::length(glm::cross(toP, ray.direction)), 0.0f, 1e-2f) << p.x << "," << p.y << "," << p.z;
        // sp.z carries the distance in front, which picks out one point along the ray; x and y
        // alone would not.
        glm::vec3 back = cam.screenToWorldPoint(sp);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-2f);
    }
    // A point behind the camera has negative depth.
    EXPECT_LT(cam.worldToScreenPoint({0, 2, -20}).z, 0.0f);
}

TEST_F(CameraTest, TurnedCameraLooksWhereItFaces) {
    auto& cam = camera("Cam", 0);
    cam.transform().setEulerAngles({0, 90, 0}); // now looks along +X
    glm::vec3 s = cam.worldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
    EXPECT_NEAR(s.y, 360.0f, 1e-2f);
    EXPECT_GT(s.z, 0.0f);
    EXPECT_NEAR(glm::dot(cam.screenPointToRay({640, 360}).direction, glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTaggedCameraElseHighestDepth) {
    auto& a = camera("A", 5);
    auto& b = camera("B", 1);
    EXPECT_EQ(eng::Camera::main(), &a);
    b.gameObject().setTag("MainCamera");
    // The tag outranks depth: b wins with 1 against a's 5.
    EXPECT_EQ(eng::Camera::main(), &b);
    b.gameObject().setActive(false);
    EXPECT_EQ(eng::Camera::main(), &a);
    a.setEnabled(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
    auto all = eng::Camera::allCameras();
    EXPECT_TRUE(all.empty());
    b.gameObject().setActive(true);
    a.setEnabled(true);
    all = eng::Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &b); // rising depth
}

TEST_F(CameraTest, LayerDistancesZeroMeansFarPlane) {
    auto& cam = camera("Cam", 0);
    cam.farClipPlane = 300.0f;
    // Stops the test here if the table is short, since entries 13 and 14 are written below.
    ASSERT_EQ(cam.layerCullDistances.size(), 32u);
    EXPECT_FLOAT_EQ(cam.cullDistanceOf(13), 300.0f);
    cam.layerCullDistances[13] = 50.0f;
    EXPECT_FLOAT_EQ(cam.cullDistanceOf(13), 50.0f);
    cam.layerCullDistances[14] = 900.0f; // never beyond the far plane
    EXPECT_FLOAT_EQ(cam.cullDistanceOf(14), 300.0f);
    cam.layerCullDistances.resize(4); // a short table from a scene file
    // Index 13 is now past the four remaining entries, so the lookup must fall back to the far
    // plane instead of reading the old 50.
    EXPECT_FLOAT_EQ(cam.cullDistanceOf(13), 300.0f);
    EXPECT_FLOAT_EQ(cam.cullDistanceOf(-1), 300.0f);
}

TEST_F(CameraTest, ReadsFromSceneFile) {
    ASSERT_TRUE(engine.loadSceneFromJson(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera", "fieldOfView": 45, "clearFlags": "DepthOnly",
                        "layerCullDistances": [0, 0, 0, 20]}]}]})"));
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.0f);
    EXPECT_EQ(cam->clearFlags, eng::CameraClear::DepthOnly);
    // Index 3 is the fourth entry in the JSON list, hence 20.
    EXPECT_FLOAT_EQ(cam->cullDistanceOf(3), 20.0f);
}

} // namespace
