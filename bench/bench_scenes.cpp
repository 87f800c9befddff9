// The background build of each scene of the build, loaded the way the game loads it: the
// loading scene waits its two seconds, then builds the target over the next frames while
// its page shows. Reported per scene is only the time the engine spends building (summed
// over those frames), as manual time; "install_ms" is the switch to the finished scene
// (old one torn down, new one activated). Headless, simulated 1/60 s frames.
#include "GameContent.hpp"

#include "engine/io/Content.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "game/core/StaticVariables.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kLoadingScene = "LoadScene";

void BM_SceneBuild(benchmark::State& state, const std::string& scene) {
    auto c = bench::gameContent();
    if (!c || c->buildIndexOf(scene) < 0 || c->buildIndexOf(kLoadingScene) < 0) {
        state.SkipWithError("scene not in the build");
        return;
    }
    const bench::ScratchFolder folder("parkade-bench-scenes-");
    {
        eng::Engine engine(c);
        eng::EngineSetup setup;
        setup.prefsPath = folder.file("prefs.dat");
        eng::installStandardModules(engine, setup);
        double install = 0.0;
        for (auto _ : state) {
            game::StaticVariables::sv_sLoadScene = scene;
            engine.loadScene(kLoadingScene);
            for (int f = 0; f < 60 * 10 && engine.scene().name() != scene; ++f) engine.frame(1.0 / 60);
            const eng::SceneLoadTiming& t = engine.lastSceneLoad();
            if (t.scene != scene) {
                state.SkipWithError("the loading scene did not bring the scene in");
                break;
            }
            state.SetIterationTime(t.buildSeconds);
            install += t.installSeconds;
        }
        state.counters["install_ms"] = benchmark::Counter(
            1000.0 * install / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
    }
}

} // namespace

int main(int argc, char** argv) {
    for (const char* scene : {"MenuScene", "CarSelection", "LevelSelection"})
        benchmark::RegisterBenchmark((std::string("BM_SceneBuild/") + scene).c_str(), BM_SceneBuild, std::string(scene))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    return bench::runBenchmarks(argc, argv, "parkade-bench-scenes.log");
}
