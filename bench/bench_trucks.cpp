// One physics step of the freight yard with a truck level in play: the truck, its trailer
// on the hitch, the level's containers, parked trailers, gates and save point (and on
// level 2 the yard tractors). The truck drives on a gentle weave so the trailer swings;
// every 15 s of driving the level starts over. Timed is a whole headless frame of exactly
// one fixed step (the components' physics-step hooks, which drive the truck, then the
// Bullet step and the trigger events, then the frame's other hooks), so the physics step
// alone is below it; the median and 99th percentile of single frames are counters
// (microseconds).
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"

#include "FrameTimes.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

using SV = game::StaticVariables;

constexpr int kStepsPerRun = 750;

/// Loads the yard with truck level `level` and runs it to the level's start.
eng::VehicleController* startLevel(eng::Engine& e, int level) {
    SV::reset();
    SV::sv_ilevelSelected = level;
    SV::sv_iselectedCar = 1;
    SV::sv_iThemeNumber = 2;
    if (!e.loadScene("Game_Theme_2")) return nullptr;
    for (int f = 0; f < 60 * 4; ++f) e.frame(1.0 / 60);
    game::GameManager* gm = game::GameManager::staticscript.get();
    return gm ? gm->currentCar.get() : nullptr;
}

void BM_TruckYardOneStepFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    eng::registerEngineTypes(eng::TypeRegistry::global());
    game::registerAll(eng::TypeRegistry::global());
    std::string err;
    auto content = eng::Content::open(PARKADE_CONTENT_DIR, &err);
    if (!content) {
        state.SkipWithError("content error");
        return;
    }
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("parkade-bench-trucks-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    {
        eng::Engine e(content);
        eng::EngineSetup setup;
        setup.prefsPath = (folder / "prefs.dat").string();
        eng::installStandardModules(e, setup);
        eng::prefs().setInt(SV::sv_ipreftutorial, 1);
        eng::VehicleController* truck = startLevel(e, level);
        if (!truck) {
            state.SkipWithError("the truck level did not start");
            return;
        }
        bench::FrameTimes times;
        int n = 0;
        for (auto _ : state) {
            if (++n % kStepsPerRun == 0) {
                state.PauseTiming();
                truck = startLevel(e, level);
                state.ResumeTiming();
                if (!truck) break;
            }
            truck->setThrottleInput(0.45f);
            truck->setSteerInput(0.5f * std::sin(static_cast<float>(n) * 0.01f));
            times.time([&] { e.frame(0.02); }); // exactly one fixed step
        }
        times.report(state);
    }
    SV::reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TruckYardOneStepFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
