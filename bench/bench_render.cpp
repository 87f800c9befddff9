// Frame time of the renderer on an offscreen surface: a parking lot of 500 lit primitives
// (instanced by shape and texture) under one camera, and 60 widgets (buttons, icons, bars,
// labels) on a canvas. One iteration = one full frame drawn and finished. Reports the
// process's resident memory and the world's pixel size as counters. Measure on 2 cores as
// the figure asks:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/bench/bench/bench_render
// PARKADE_RENDER_SCALE=0.6 draws the world of the "automatic" rows at that scale.
// BM_RenderParts leaves out the widgets and/or the ground's textures, to show their shares.
// `--screenshot FILE [--portrait]` writes that scene as a PNG instead; `--atlas FILE`
// writes the sprite atlas; `--frames N [--portrait]` only draws N frames (for profilers).
#include "FrameTimes.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CarModel.hpp"
#include "engine/render/GlHeaders.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/QualityController.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteAtlas.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiModule.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

eng::MeshRenderer& prop(eng::Engine& e, const char* name, const char* mesh, glm::vec3 pos, glm::vec3 scale,
                        eng::Color c, eng::TextureKind tex = eng::TextureKind::None) {
    auto& g = e.scene().createObject(name);
    g.transform().setPosition(pos);
    g.transform().setLocalScale(scale);
    auto& r = g.addComponent<eng::MeshRenderer>();
    r.mesh = mesh;
    r.material.color = c;
    r.material.texture = tex;
    return r;
}

eng::RectTransform& widget(eng::Engine& e, eng::GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size) {
    auto& g = e.scene().createObject(name, &parent.transform());
    auto& r = g.addComponent<eng::RectTransform>();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// Which parts of the scene to build: the split rows leave out the widgets or the ground's
// textures to show what each costs.
struct SceneParts {
    bool widgets = true;
    bool groundTextures = true;
};

void buildScene(eng::Engine& e, int width, int height, SceneParts parts = {}) {
    e.resetScene("Bench");
    auto& camObj = e.scene().createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 14, -26});
    camObj.transform().setEulerAngles({28, 0, 0});
    auto& cam = camObj.addComponent<eng::Camera>();
    cam.clearColor = {0.55f, 0.72f, 0.9f, 1};
    cam.fieldOfView = height > width ? 75.0f : 55.0f;
    auto& sun = e.scene().createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<eng::Light>();

    // Without textures the ground takes the textures' average colours.
    auto groundTexture = [&](eng::TextureKind k) { return parts.groundTextures ? k : eng::TextureKind::None; };
    auto groundColor = [&](eng::Color plain) { return parts.groundTextures ? eng::Color::white() : plain; };
    auto& ground = prop(e, "Ground", "Plane", {0, 0, 0}, {12, 1, 12}, groundColor({0.35f, 0.6f, 0.25f, 1}),
                        groundTexture(eng::TextureKind::Grass));
    ground.material.textureScale = {24, 24};
    auto& lot = prop(e, "Lot", "Plane", {0, 0.01f, 10}, {6, 1, 5}, groundColor({0.4f, 0.4f, 0.42f, 1}),
                     groundTexture(eng::TextureKind::Asphalt));
    lot.material.textureScale = {10, 8};
    auto& bays = prop(e, "Bays", "Plane", {0, 0.02f, 16}, {4, 1, 0.6f}, eng::Color::white(),
                      groundTexture(eng::TextureKind::ParkingLines));
    bays.material.textureScale = {14, 1};
    auto& stripes =
        prop(e, "Barrier", "Cube", {0, 0.5f, 3}, {10, 1, 0.3f}, eng::Color::white(), eng::TextureKind::Stripes);
    stripes.material.textureScale = {5, 0.5f};
    prop(e, "Finish", "Cube", {0, 0.05f, 20}, {4, 0.1f, 2}, eng::Color::white(), eng::TextureKind::Checker)
        .material.textureScale = {4, 2};

    // 500 props: rows of cones, bollards, crates, lamp posts and spheres around the lot.
    const char* meshes[] = {"Cone", "Cylinder", "Cube", "Sphere", "Capsule"};
    const eng::Color colors[] = {{1.0f, 0.45f, 0.05f, 1},
                                 {0.9f, 0.9f, 0.2f, 1},
                                 {0.55f, 0.35f, 0.2f, 1},
                                 {0.8f, 0.8f, 0.85f, 1},
                                 {0.2f, 0.5f, 0.9f, 1}};
    int n = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 25; ++col, ++n) {
            int k = (row + col) % 5;
            float x = -24.0f + static_cast<float>(col) * 2.0f, z = -6.0f + static_cast<float>(row) * 3.0f;
            if (std::abs(x) < 9.0f && z > 2.0f && z < 22.0f) x += x < 0 ? -10.0f : 10.0f; // keep the lot clear
            glm::vec3 s = k == 0   ? glm::vec3(0.5f, 0.8f, 0.5f)
                          : k == 1 ? glm::vec3(0.25f, 0.6f, 0.25f)
                                   : glm::vec3(0.7f);
            auto& r = prop(e, "Prop", meshes[k], {x, s.y * (k == 1 || k == 4 ? 1.0f : 0.5f), z}, s, colors[k]);
            r.castShadow = k == 2;
        }
    // A car in a bay.
    auto& car = e.scene().createObject("Car");
    car.transform().setPosition({2.5f, 0, 12});
    car.transform().setEulerAngles({0, 20, 0});
    car.addComponent<eng::CarModel>();
    auto& sign = e.scene().createObject("Sign");
    sign.transform().setPosition({0, 3.5f, 21});
    auto& tm = sign.addComponent<eng::TextMesh>();
    tm.text = "PARK HERE";
    tm.characterSize = 0.3f;
    tm.fontSize = 48;
    tm.color = {1, 1, 1, 1};
    if (!parts.widgets) return;

    // 60 widgets: a top bar, buttons with labels, icons, stat bars, a timer.
    auto& canvasObj = e.scene().createObject("Canvas");
    auto& canvas = canvasObj.addComponent<eng::Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvasObj.addComponent<eng::RectTransform>();
    int widgets = 0;
    auto img = [&](const char* name, const char* sprite, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, eng::Color c,
                   eng::ImageType type = eng::ImageType::Simple) -> eng::Image& {
        auto& i = widget(e, canvasObj, name, anchor, pos, size).gameObject().addComponent<eng::Image>();
        i.sprite = sprite;
        i.color = c;
        i.type = type;
        ++widgets;
        return i;
    };
    auto label = [&](const char* name, const std::string& s, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     int fontSize, eng::Color c) {
        auto& t = widget(e, canvasObj, name, anchor, pos, size).gameObject().addComponent<eng::Text>();
        t.text = s;
        t.fontSize = fontSize;
        t.color = c;
        t.alignment = eng::TextAlignment::MiddleCenter;
        ++widgets;
    };
    img("TopBar", "panel", {0.5f, 1}, {0, -40}, {1240, 70}, {0, 0, 0, 0.45f}, eng::ImageType::Sliced);
    img("Pause", "pause", {0, 1}, {60, -40}, {56, 56}, eng::Color::white());
    img("Coin", "coin", {1, 1}, {-200, -40}, {48, 48}, eng::Color::white());
    label("Coins", "12,450", {1, 1}, {-110, -40}, {140, 50}, 32, {1, 0.9f, 0.3f, 1});
    img("Timer", "timer", {0.5f, 1}, {-80, -40}, {44, 44}, eng::Color::white());
    label("Time", "00:42", {0.5f, 1}, {20, -40}, {140, 50}, 36, eng::Color::white());
    const char* icons[] = {"star",         "star", "star_empty", "medal_gold",   "medal_silver",
                           "medal_bronze", "lock", "sound_on",   "video_camera", "car"};
    for (int i = 0; i < 10; ++i)
        img("Icon", icons[i], {0, 0.5f}, {60, 250.0f - static_cast<float>(i) * 56.0f}, {48, 48}, eng::Color::white());
    for (int i = 0; i < 6; ++i) {
        float y = 200.0f - static_cast<float>(i) * 80.0f;
        img("Button", "button", {1, 0.5f}, {-150, y}, {240, 64}, {0.2f, 0.6f, 1.0f, 1}, eng::ImageType::Sliced);
        label("ButtonLabel", i % 2 ? "Retry" : "Next level", {1, 0.5f}, {-150, y}, {240, 64}, 28, eng::Color::white());
    }
    for (int i = 0; i < 3; ++i) {
        float y = -120.0f - static_cast<float>(i) * 40.0f;
        img("BarBg", "bar_bg", {0.5f, 0.5f}, {0, y}, {300, 28}, eng::Color::white(), eng::ImageType::Sliced);
        auto& fill =
            img("BarFill", "white", {0.5f, 0.5f}, {0, y}, {290, 20}, {0.3f, 0.9f, 0.3f, 1}, eng::ImageType::Filled);
        fill.fillAmount = 0.35f + 0.25f * static_cast<float>(i);
    }
    img("Steer", "steering_wheel", {0, 0}, {150, 150}, {220, 220}, eng::Color::white());
    img("Gas", "pedal_gas", {1, 0}, {-90, 110}, {90, 180}, eng::Color::white());
    img("Brake", "pedal_brake", {1, 0}, {-230, 80}, {140, 110}, eng::Color::white());
    img("GearD", "gear_d", {1, 0}, {-370, 60}, {64, 64}, eng::Color::white());
    img("GearR", "gear_r", {1, 0}, {-440, 60}, {64, 64}, eng::Color::white());
    img("Hand", "handbrake", {1, 0}, {-510, 60}, {64, 64}, eng::Color::white());
    auto& radial =
        img("Radial", "circle", {0.5f, 0.5f}, {0, 120}, {90, 90}, {1, 0.8f, 0.2f, 0.9f}, eng::ImageType::Filled);
    radial.fillMethod = eng::FillMethod::Radial360;
    radial.fillAmount = 0.7f;
    label("Hint", "Drive into the marked bay before the time runs out.", {0.5f, 0}, {0, 40}, {600, 60}, 24,
          eng::Color::white());
    while (widgets < 60) {
        img("Dot", "soft_circle", {0.5f, 0.5f}, {-300.0f + static_cast<float>(widgets) * 8.0f, 200}, {16, 16},
            {1, 1, 1, 0.6f});
    }
}

struct Surface {
    eng::Engine engine;
    std::unique_ptr<eng::Graphics> graphics;
    bool window = false; ///< a real window (needs a display: run under xvfb-run)
    bool open(int w, int h, float renderScale = 0.0f, SceneParts parts = {}) {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        engine.addModule<eng::UiModule>();
        eng::GraphicsOptions o;
        o.window = window;
        o.width = w;
        o.height = h;
        o.renderScale = renderScale;
        std::string err;
        graphics = eng::createGraphics(engine, o, &err);
        if (!graphics) std::fprintf(stderr, "no %s graphics: %s\n", window ? "window" : "offscreen", err.c_str());
        if (graphics && window) graphics->setVsync(false); // the swap must not wait for a display
        if (graphics) buildScene(engine, w, h, parts);
        return graphics != nullptr;
    }
    ~Surface() { graphics.reset(); }
};

// A few frames to settle (shaders compiled, buffers grown), then one frame per iteration;
// returns the last frame's statistics.
const eng::RenderStats* timeFrames(benchmark::State& state, Surface& s) {
    for (int i = 0; i < 3; ++i) {
        s.engine.frame(1.0 / 60);
        eng::drawNow(*s.graphics);
    }
    const eng::RenderStats* stats = nullptr;
    bench::FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            s.engine.frame(1.0 / 60);
            stats = eng::drawNow(*s.graphics);
        });
    }
    times.report(state); // the median frame: a frame slowed by other work on the cores weighs no more than any other
    return stats;
}

// A window draws in the frame's render phase and swaps; the frame is timed to the swap,
// which a software rasterizer only returns from once the picture is in the window.
void timeWindowFrames(benchmark::State& state, Surface& s) {
    for (int i = 0; i < 3; ++i) s.engine.frame(1.0 / 60);
    bench::FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            s.engine.frame(1.0 / 60);
            glFinish();
        });
    }
    times.report(state);
}

// The same scene in a window of the framebuffer's size ("High": the world at full scale,
// drawn straight into the window) beside the offscreen frame of BM_RenderFrame; run both in
// one process under a virtual display:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/bench/bench/bench_render --benchmark_filter='RenderFrame/w:1280/h:720/scale%:0|Windowed'
void BM_RenderWindowed(benchmark::State& state) {
    Surface s;
    s.window = true;
    if (!s.open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                static_cast<float>(state.range(2)) / 100.0f)) {
        state.SkipWithError("no window (no display?)");
        return;
    }
    timeWindowFrames(state, s);
    state.counters["worldScale"] = s.graphics->renderScale();
}

// "Auto" picture quality at a 60 fps cap in a 1280x720 window: the quality controller is
// fed each frame's work and moves the world's scale; the frames are timed once it has
// settled (no change for two judgements, at most 10 s). Reports the settled scale and how
// long settling took. The figure is for one core:
//   LP_NUM_THREADS=1 taskset -c 0 xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/bench/bench/bench_render --benchmark_filter=Auto
void BM_RenderAuto(benchmark::State& state) {
    Surface s;
    s.window = true;
    if (!s.open(1280, 720)) {
        state.SkipWithError("no window (no display?)");
        return;
    }
    eng::QualityController auto_;
    auto_.setBudget(1.0 / 60.0);
    using Clock = std::chrono::steady_clock;
    const auto origin = Clock::now();
    auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(t - origin).count(); };
    auto_.reset(1.0f, 0.0);
    double lastChange = 0.0;
    for (;;) {
        const auto t0 = Clock::now();
        s.engine.frame(1.0 / 60);
        glFinish();
        const auto t1 = Clock::now();
        if (auto_.addFrame(std::chrono::duration<double>(t1 - t0).count(), since(t1))) {
            const eng::PictureDetail d = eng::pictureDetailFor(auto_.scale());
            s.graphics->setRenderScale(d.scale);
            s.graphics->setDetail(d.lodBias, d.shadowDistance);
            lastChange = since(t1);
        }
        if (since(t1) - lastChange > 2.05 || since(t1) > 10.0) break;
    }
    timeWindowFrames(state, s);
    state.counters["worldScale"] = s.graphics->renderScale();
    state.counters["settledAfter_s"] = lastChange;
}
// Each run on its own line: where it settled is part of the figure.
BENCHMARK(BM_RenderAuto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void BM_RenderFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Surface s;
    if (!s.open(w, h, static_cast<float>(state.range(2)) / 100.0f)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const eng::RenderStats* stats = timeFrames(state, s);
    if (stats) {
        state.counters["drawCalls"] = stats->drawCalls;
        state.counters["meshes"] = stats->meshesDrawn;
        state.counters["culled"] = stats->meshesCulled;
        state.counters["lowDetail"] = stats->meshesLowDetail;
        state.counters["tinyDetail"] = stats->meshesTinyDetail;
        state.counters["uiQuads"] = stats->uiQuads;
        state.counters["worldW"] = stats->sceneWidth;
        state.counters["worldH"] = stats->sceneHeight;
    }
    state.counters["rssMB"] = static_cast<double>(residentKb()) / 1024.0;
}
// Arguments: width, height, the world's render scale in percent (0: the default, full size
// unless PARKADE_RENDER_SCALE says otherwise).
// Time is wall-clock; CPU is the whole process, the rasterizer's threads included;
// median_us and p99_us are those of single frames.
void frameSettings(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Repetitions(5)
        // The fastest repetition shows the cost with the least noise from other work on the cores.
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true)
        ->MinTime(1.0);
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "scale%"})
    ->Args({1280, 720, 0})
    ->Args({720, 1280, 0})
    ->Args({1280, 720, 50})
    ->Args({720, 1280, 50})
    ->Apply(frameSettings);

BENCHMARK(BM_RenderWindowed)
    ->ArgNames({"w", "h", "scale%"})
    ->Args({1280, 720, 100})
    ->Args({720, 1280, 100})
    ->Apply(frameSettings);

// What the parts of the frame cost at 1280x720: the whole scene less its widgets, less the
// ground's textures, or less both. The difference to the full scene is that part's share.
void BM_RenderParts(benchmark::State& state) {
    SceneParts parts;
    parts.widgets = state.range(0) != 0;
    parts.groundTextures = state.range(1) != 0;
    Surface s;
    if (!s.open(1280, 720, 0.0f, parts)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    timeFrames(state, s);
}
BENCHMARK(BM_RenderParts)
    ->ArgNames({"widgets", "groundTextures"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Apply(frameSettings);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--atlas") == 0 && i + 1 < argc)
            return eng::writePng(argv[i + 1], eng::SpriteAtlas::instance().image()) ? 0 : 1;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // Draws that many frames and exits, for profilers (callgrind counts are repeatable
            // where wall-clock times on a shared machine are not).
            const bool portrait = i + 2 < argc && std::strcmp(argv[i + 2], "--portrait") == 0;
            Surface s;
            if (!s.open(portrait ? 720 : 1280, portrait ? 1280 : 720)) return 1;
            for (int f = std::atoi(argv[i + 1]); f > 0; --f) {
                s.engine.frame(1.0 / 60);
                eng::drawNow(*s.graphics);
            }
            return 0;
        }
        if (std::strcmp(argv[i], "--window-shot") == 0 && i + 1 < argc) {
            // What the window itself was drawn (its buffer after a swap), to see the
            // picture drawn straight into it.
            Surface s;
            s.window = true;
            if (!s.open(1280, 720)) return 1;
            for (int f = 0; f < 3; ++f) s.engine.frame(1.0 / 60);
            eng::ImageRGBA img;
            img.resize(1280, 720);
            std::vector<unsigned char> rows(img.pixels.size());
            glFinish();
            glReadBuffer(GL_BACK); // a software rasterizer copies on swap, so the back buffer still holds it
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            for (int y = 0; y < 720; ++y)
                std::memcpy(img.at(0, y), rows.data() + static_cast<std::size_t>(719 - y) * 1280 * 4, 1280 * 4);
            for (std::size_t p = 3; p < img.pixels.size(); p += 4) img.pixels[p] = 255;
            return eng::writePng(argv[i + 1], img) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            bool portrait = i + 2 < argc && std::strcmp(argv[i + 2], "--portrait") == 0;
            Surface s;
            if (!s.open(portrait ? 720 : 1280, portrait ? 1280 : 720)) return 1;
            s.engine.frame(1.0 / 60);
            return s.graphics->screenshot(argv[i + 1]) ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
