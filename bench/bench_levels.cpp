// The frame of each level of theme 1 at 1280x720 on an offscreen surface: the level loaded
// as the game loads it, the car at its start under the chase camera looking toward the
// first spot, the HUD on top. One iteration = one engine frame drawn and finished. Compare
// every level with level 1; measure on 2 cores as the figure asks:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/bench/bench/bench_levels
#include "FrameTimes.hpp"
#include "GameContent.hpp"

#include "engine/io/Content.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "game/core/StaticVariables.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kLevels = 24;
constexpr const char* kScene = "Game_Theme_1";

void BM_LevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto c = bench::gameContent();
    if (!c || c->buildIndexOf(kScene) < 0) {
        state.SkipWithError("the level scene is not in the build");
        return;
    }
    const bench::ScratchFolder folder("parkade-bench-levels-");
    {
        eng::Engine engine(c);
        eng::GraphicsOptions o;
        o.window = false;
        o.width = 1280;
        o.height = 720;
        std::string err;
        auto graphics = eng::createGraphics(engine, o, &err);
        if (!graphics) {
            state.SkipWithError(("no offscreen GL context: " + err).c_str());
            return;
        }
        eng::EngineSetup setup;
        setup.prefsPath = folder.file("prefs.dat");
        setup.headless = true;
        engine.setHeadless(true);
        eng::installStandardModules(engine, setup);
        eng::prefs().setInt(game::StaticVariables::sv_ipreftutorial, 1);
        game::StaticVariables::sv_ilevelSelected = level;
        game::StaticVariables::sv_iThemeNumber = 1;
        game::StaticVariables::sv_iselectedCar = 1;
        game::StaticVariables::enum_MenuState = game::e_MenuState::LevelSelection;
        engine.loadScene(kScene);
        // Past the scene-entry fade and the level's start: the car stands at its start.
        for (int f = 0; f < 60 * 5; ++f) engine.frame(1.0 / 60);
        eng::drawNow(*graphics);
        bench::FrameTimes times;
        const eng::RenderStats* stats = nullptr;
        for (auto _ : state) {
            times.time([&] {
                engine.frame(1.0 / 60);
                stats = eng::drawNow(*graphics);
            });
        }
        times.report(state);
        if (stats) {
            state.counters["drawCalls"] = stats->drawCalls;
            state.counters["meshes"] = stats->meshesDrawn;
            state.counters["culled"] = stats->meshesCulled;
        }
        graphics.reset();
    }
}
BENCHMARK(BM_LevelFrame)
    ->ArgName("level")
    ->DenseRange(1, kLevels)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(3)
    // The fastest repetition shows the cost with the least noise from other work on the cores.
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

} // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "parkade-bench-levels.log"); }
