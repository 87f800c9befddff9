// A small scene rendered offscreen (Mesa's software renderer is enough) and read back:
// pixels at known places must show the cube, the half-filled bar, the label and so on.
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Gui.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteAtlas.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/AdService.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiModule.hpp"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 180;

    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        engine.addModule<eng::UiModule>();
        engine.resetScene();
        openGraphics(1.0f);
        if (!graphics) GTEST_SKIP() << "no offscreen GL context on this machine";
        auto& camObj = engine.scene().createObject("Main Camera");
        camObj.setTag("MainCamera");
        camObj.transform().setPosition({0, 0, -5});
        cam = &camObj.addComponent<eng::Camera>();
        cam->clearColor = {0, 0, 1, 1};
    }
    void TearDown() override { graphics.reset(); }

    void openGraphics(float renderScale) {
        graphics.reset();
        eng::GraphicsOptions o;
        o.window = false;
        o.width = W;
        o.height = H;
        o.renderScale = renderScale; // explicit, so PARKADE_RENDER_SCALE cannot move the pixels
        std::string err;
        graphics = eng::createGraphics(engine, o, &err);
    }

    eng::MeshRenderer& shape(const char* name, const char* mesh, glm::vec3 pos, eng::Color c, float scale = 1.0f) {
        auto& g = engine.scene().createObject(name);
        g.transform().setPosition(pos);
        g.transform().setLocalScale(glm::vec3(scale));
        auto& r = g.addComponent<eng::MeshRenderer>();
        r.mesh = mesh;
        r.material.color = c;
        r.material.unlit = true; // exact colours for pixel checks
        return r;
    }
    eng::GameObject& canvas() {
        auto& g = engine.scene().createObject("Canvas");
        auto& c = g.addComponent<eng::Canvas>();
        c.referenceResolution = {W, H};
        g.addComponent<eng::RectTransform>();
        return g;
    }
    eng::RectTransform& widget(eng::GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                               glm::vec2 size) {
        auto& g = engine.scene().createObject(name, &parent.transform());
        auto& r = g.addComponent<eng::RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return r;
    }

    void frame() {
        engine.frame(1.0 / 60);
        ASSERT_TRUE(graphics->readPixels(pixels));
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(W * H * 4));
    }
    glm::vec3 px(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    static bool near(glm::vec3 a, glm::vec3 b, float tol = 0.08f) {
        return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
    }
    int countNear(int x0, int y0, int x1, int y1, glm::vec3 c, float tol = 0.2f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(px(x, y), c, tol);
        return n;
    }

    eng::Engine engine;
    std::unique_ptr<eng::Graphics> graphics;
    eng::Camera* cam = nullptr;
    std::vector<unsigned char> pixels;
};

#define PX_EQ(PX, PY, R, G, B)                                                                                         \
    EXPECT_TRUE(near(px(PX, PY), {R, G, B}))                                                                           \
        << "at " << (PX) << "," << (PY) << ": " << px(PX, PY).r << " " << px(PX, PY).g << " " << px(PX, PY).b

TEST_F(RenderFixture, CubeShowsInItsColourOverTheClearColour) {
    shape("Cube", "Cube", {0, 0, 0}, {1, 0, 0, 1});
    frame();
    PX_EQ(W / 2, H / 2, 1.0f, 0.0f, 0.0f);
    PX_EQ(5, 5, 0.0f, 0.0f, 1.0f);
    // Every shape faces the camera with its front (none is culled away or inside out).
    for (const char* mesh : {"Sphere", "Cylinder", "Capsule", "Cone", "Quad"}) {
        SCOPED_TRACE(mesh);
        engine.resetScene();
        SetUp();
        shape("S", mesh, {0, 0, 0}, {0, 1, 0, 1});
        frame();
        PX_EQ(W / 2, H / 2, 0.0f, 1.0f, 0.0f);
    }
}

TEST_F(RenderFixture, LitCubeIsShadedAndNearerDrawsInFront) {
    auto& back = shape("Back", "Cube", {0, 0, 2}, {0, 1, 0, 1}, 3.0f);
    auto& front = shape("Front", "Cube", {0, 0, 0}, {1, 1, 1, 1}, 0.5f);
    front.material.unlit = false;
    back.material.unlit = true;
    frame();
    glm::vec3 c = px(W / 2, H / 2);
    EXPECT_GT(c.x, 0.2f); // the front cube covers the green one
    EXPECT_NEAR(c.x, c.y, 0.05f);
    EXPECT_LT(c.x, 0.98f); // lit, not flat white: the light comes from above
    PX_EQ(W / 2 + 40, H / 2, 0.0f, 1.0f, 0.0f);
}

TEST_F(RenderFixture, CullingByFrustumLayerMaskAndLayerDistance) {
    shape("Behind", "Cube", {0, 0, -20}, {1, 0, 0, 1});
    auto& far = shape("Far", "Cube", {0, 0, 60}, {1, 1, 0, 1}, 4.0f);
    far.gameObject().setLayer(13);
    frame();
    PX_EQ(W / 2, H / 2, 1.0f, 1.0f, 0.0f);
    cam->layerCullDistances[13] = 50.0f;
    frame();
    PX_EQ(W / 2, H / 2, 0.0f, 0.0f, 1.0f);
    cam->layerCullDistances[13] = 0.0f;
    cam->cullingMask = ~(1 << 13);
    frame();
    PX_EQ(W / 2, H / 2, 0.0f, 0.0f, 1.0f);
}

TEST_F(RenderFixture, HigherDepthCameraDrawsOnTop) {
    shape("Cube", "Cube", {0, 0, 0}, {1, 0, 0, 1});
    auto& g = engine.scene().createObject("Top");
    g.transform().setPosition({0, 0, -5});
    auto& top = g.addComponent<eng::Camera>();
    top.depth = 5;
    top.clearColor = {0, 1, 0, 1};
    top.cullingMask = 0; // sees nothing but its clear colour
    frame();
    PX_EQ(W / 2, H / 2, 0.0f, 1.0f, 0.0f);
    top.clearFlags = eng::CameraClear::DepthOnly; // now the lower camera shows through
    frame();
    PX_EQ(W / 2, H / 2, 1.0f, 0.0f, 0.0f);
}

TEST_F(RenderFixture, FilledImageAtHalfAndTextLabel) {
    auto& c = canvas();
    auto& bar = widget(c, "Bar", {0.5f, 0.5f}, {0, 40}, {200, 40});
    auto& img = bar.gameObject().addComponent<eng::Image>();
    img.color = {1, 0, 0, 1};
    img.type = eng::ImageType::Filled;
    img.fillMethod = eng::FillMethod::Horizontal;
    img.fillAmount = 0.5f;
    auto& lab = widget(c, "Label", {0.5f, 0.5f}, {0, -40}, {300, 60});
    auto& text = lab.gameObject().addComponent<eng::Text>();
    text.text = "HELLO";
    text.fontSize = 40;
    text.color = {1, 1, 1, 1};
    text.alignment = eng::TextAlignment::MiddleCenter;
    frame();
    // The bar spans x 60..260 and y 30..70 (canvas y up: centre 40 above the middle).
    PX_EQ(80, 50, 1.0f, 0.0f, 0.0f);
    PX_EQ(150, 50, 1.0f, 0.0f, 0.0f);
    PX_EQ(170, 50, 0.0f, 0.0f, 1.0f);
    PX_EQ(240, 50, 0.0f, 0.0f, 1.0f);
    // The label is there: white pixels inside its rect, none far outside it.
    if (pixels.empty()) return;
    int white = countNear(10, 100, 310, 160, {1, 1, 1});
    EXPECT_GT(white, 200);
    EXPECT_EQ(countNear(0, 0, W, 20, {1, 1, 1}), 0);
    // Radial fill at a quarter from the top, clockwise: only the top-right quadrant.
    img.fillMethod = eng::FillMethod::Radial360;
    img.fillOrigin = 2;
    img.fillAmount = 0.25f;
    bar.sizeDelta = {100, 100};
    bar.anchoredPosition = {0, 0};
    text.text = "";
    frame();
    PX_EQ(W / 2 + 25, H / 2 - 25, 1.0f, 0.0f, 0.0f);
    PX_EQ(W / 2 - 25, H / 2 - 25, 0.0f, 0.0f, 1.0f);
    PX_EQ(W / 2 + 25, H / 2 + 25, 0.0f, 0.0f, 1.0f);
}

TEST_F(RenderFixture, SlicedFaceAndIconEdgesDrawAsInTheSprite) {
    auto& c = canvas();
    auto& rect = widget(c, "Button", {0.5f, 0.5f}, {0, 0}, {200, 120});
    auto& img = rect.gameObject().addComponent<eng::Image>();
    img.sprite = "button";
    img.type = eng::ImageType::Sliced;
    frame();
    // The face between the 40-unit borders (y 70..110 from the top) keeps the sprite's
    // gradient: its middle is the mean of the face's edge colours, the top lighter.
    const eng::Sprite& sp = eng::SpriteAtlas::instance().get("button");
    const glm::vec3 mid = glm::vec3(sp.centreTop + sp.centreBottom) * 0.5f;
    EXPECT_TRUE(near(px(W / 2, H / 2), mid, 0.02f)) << px(W / 2, H / 2).r;
    EXPECT_GT(px(W / 2, 72).r, px(W / 2, 107).r);
    PX_EQ(W / 2, 72, sp.centreTop.r, sp.centreTop.g, sp.centreTop.b);

    // A simple image draws only around the sprite's drawing, which must stay whole: the
    // disc reaches to just inside the rect's edge, its corners stay clear.
    img.sprite = "circle";
    img.type = eng::ImageType::Simple;
    img.color = {1, 0, 0, 1};
    rect.sizeDelta = {100, 100};
    frame();
    PX_EQ(W / 2, H / 2, 1.0f, 0.0f, 0.0f);
    PX_EQ(W / 2 - 46, H / 2, 1.0f, 0.0f, 0.0f);
    PX_EQ(W / 2 + 45, H / 2, 1.0f, 0.0f, 0.0f);
    PX_EQ(W / 2, H / 2 - 46, 1.0f, 0.0f, 0.0f);
    PX_EQ(W / 2 - 47, H / 2 - 47, 0.0f, 0.0f, 1.0f);
}

TEST_F(RenderFixture, WorldTextGuiLabelAndAdOverlay) {
    auto& t = engine.scene().createObject("Sign");
    auto& tm = t.addComponent<eng::TextMesh>();
    tm.text = "WWW";
    tm.fontSize = 40;
    tm.characterSize = 0.5f; // lines 2 units tall
    tm.color = {1, 1, 0, 1};
    frame();
    EXPECT_GT(countNear(0, 0, W, H, {1, 1, 0}), 300);

    struct Readout : eng::Component {
        void onGui() override { eng::gui::label(4, 4, "FPS 60", {0, 1, 0, 1}, 24); }
    };
    eng::TypeRegistry::global().add<Readout>("RenderTestReadout");
    auto& r = engine.scene().createObject("Readout");
    eng::Component& comp =
        r.addComponent(eng::TypeRegistry::global().create(*eng::TypeRegistry::global().find("RenderTestReadout")));
    (void)comp;
    frame();
    EXPECT_GT(countNear(0, 0, 120, 40, {0, 1, 0}), 30);

    auto& ads = engine.addModule<eng::AdService>("available");
    ASSERT_TRUE(ads.init("test-key"));
    ASSERT_TRUE(ads.showRewardedVideo());
    frame();
    ASSERT_TRUE(ads.isPlayingVideo());
    // The overlay covers the scene: the clear colour is gone from the corners.
    glm::vec3 corner = px(2, H - 3);
    EXPECT_LT(corner.z, 0.3f);
}

TEST_F(RenderFixture, WorldAtHalfScaleUnderFullSizeWidgets) {
    openGraphics(0.5f);
    ASSERT_TRUE(graphics);
    shape("Cube", "Cube", {0, 0, 0}, {1, 0, 0, 1});
    auto& c = canvas();
    auto& line = widget(c, "Line", {0, 0.5f}, {100, 0}, {1, 40}); // one pixel wide: x 100..101
    line.pivot = {0, 0.5f};
    line.gameObject().addComponent<eng::Image>().color = {1, 1, 1, 1};
    frame();
    const eng::RenderStats* stats = eng::drawNow(*graphics);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->sceneWidth, W / 2);
    EXPECT_EQ(stats->sceneHeight, H / 2);
    EXPECT_EQ(graphics->framebufferSize(), glm::ivec2(W, H)); // pictures keep the full size
    PX_EQ(W / 2 + 8, H / 2 + 8, 1.0f, 0.0f, 0.0f);
    PX_EQ(5, 5, 0.0f, 0.0f, 1.0f);
    // Widgets are drawn at full resolution: a line one pixel wide stays one pixel wide.
    PX_EQ(100, H / 2, 1.0f, 1.0f, 1.0f);
    PX_EQ(99, H / 2, 0.0f, 0.0f, 1.0f);
    PX_EQ(101, H / 2, 0.0f, 0.0f, 1.0f);
}

TEST_F(RenderFixture, FarRoundShapesUseFewerSegmentsAndStillShow) {
    shape("Near", "Sphere", {-1.5f, 0, 0}, {1, 0, 0, 1}, 2.0f);
    shape("Far", "Sphere", {0, 0, 40}, {0, 1, 0, 1}, 6.0f);           // some 20 pixels across
    shape("Farthest", "Cylinder", {6.0f, 0, 60}, {1, 1, 0, 1}, 1.2f); // a few pixels: the fewest segments
    frame();
    const eng::RenderStats* stats = eng::drawNow(*graphics);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->meshesDrawn, 3);
    EXPECT_EQ(stats->meshesLowDetail, 2);
    EXPECT_EQ(stats->meshesTinyDetail, 1);
    PX_EQ(W / 2, H / 2, 0.0f, 1.0f, 0.0f);      // the far one
    PX_EQ(W / 2 - 48, H / 2, 1.0f, 0.0f, 0.0f); // the near one
    int yellow = 0;                             // the farthest one, right of the middle
    for (int y = 0; y < H; ++y)
        for (int x = W / 2 + 1; x < W; ++x) yellow += near(px(x, y), {1.0f, 1.0f, 0.0f});
    EXPECT_GT(yellow, 6);
}

TEST_F(RenderFixture, SmallerFlatSurfaceOnALargerOneStaysOnTop) {
    // Looking straight down on a marking that lies exactly on the ground, whichever was
    // made first.
    for (bool markingFirst : {true, false}) {
        SCOPED_TRACE(markingFirst ? "marking made first" : "ground made first");
        engine.resetScene();
        SetUp();
        cam->transform().setPosition({0, 10, 0});
        cam->transform().setEulerAngles({90, 0, 0});
        if (markingFirst) shape("Marking", "Plane", {0, 0, 0}, {1, 0, 0, 1}, 0.2f);
        shape("Ground", "Plane", {0, 0, 0}, {0, 1, 0, 1}, 2.0f);
        if (!markingFirst) shape("Marking", "Plane", {0, 0, 0}, {1, 0, 0, 1}, 0.2f);
        frame();
        PX_EQ(W / 2, H / 2, 1.0f, 0.0f, 0.0f);
        PX_EQ(20, H / 2, 0.0f, 1.0f, 0.0f);
    }
}

TEST(RenderScale, ExplicitThenEnvironmentThenFullSize) {
    struct Case {
        float requested;
        const char* env;
        float expected;
        const char* warning; // part of the logged line, or nullptr for none
    };
    const Case cases[] = {
        {0.5f, nullptr, 0.5f, nullptr},      {0.75f, "0.5", 0.75f, nullptr},    {2.0f, nullptr, 1.0f, nullptr},
        {0.0f, nullptr, 1.0f, nullptr},      {0.0f, "", 1.0f, nullptr},         {0.0f, "0.6", 0.6f, nullptr},
        {0.0f, "0.1", 0.25f, "outside"},     {0.0f, "3", 1.0f, "outside"},      {0.0f, "abc", 1.0f, "not a scale"},
        {0.0f, "0.5x", 1.0f, "not a scale"}, {0.0f, "-1", 1.0f, "not a scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("requested ") + std::to_string(c.requested) + ", env " + (c.env ? c.env : "unset"));
        eng::Log::clearCapture();
        EXPECT_FLOAT_EQ(eng::resolveRenderScale(c.requested, c.env), c.expected);
        if (c.warning) EXPECT_TRUE(eng::Log::contains(c.warning));
        else EXPECT_FALSE(eng::Log::contains("PARKADE_RENDER_SCALE"));
    }
}

TEST_F(RenderFixture, ScreenshotWritesPng) {
    shape("Cube", "Cube", {0, 0, 0}, {1, 0, 0, 1});
    engine.frame(1.0 / 60);
    auto dir = std::filesystem::temp_directory_path() / ("parkade-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(graphics->screenshot(file));
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_EQ(graphics->framebufferSize(), glm::ivec2(W, H));
    EXPECT_FALSE(graphics->screenshot((dir / "missing" / "x.png").string()));
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// The app tears the engine (and its modules) down before the window.
TEST(GraphicsLifetime, TheEngineMayGoBeforeTheGraphics) {
    auto engine = std::make_unique<eng::Engine>();
    eng::GraphicsOptions o;
    o.window = false;
    o.width = 64;
    o.height = 64;
    std::string err;
    auto graphics = eng::createGraphics(*engine, o, &err);
    if (!graphics) GTEST_SKIP() << "no offscreen GL context on this machine: " << err;
    engine->frame(1.0 / 60.0);
    engine.reset();
    graphics.reset(); // must not reach for the module the engine has freed
    SUCCEED();
}

} // namespace
