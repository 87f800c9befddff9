// One physics step of a parking-lot scene: the test car pulling a trailer, 50 loose
// boxes and 20 trigger volumes. Reports the median and the 99th percentile of single
// steps as counters (microseconds).

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "support/TrailerYard.hpp"

#include "FrameTimes.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace eng;

void buildYard(Engine& e) {
    test::TrailerYardLayout layout;
    layout.boxes = 50; // five layers of ten, stacked
    layout.columns = 10;
    layout.firstBox = {-8.0f, 0.5f, 25.0f};
    layout.columnStep = {1.6f, 0, 0};
    layout.rowStep = {0, 1.05f, 0};
    layout.boxMass = 15;
    layout.gates = 20;
    test::buildTrailerYard(e, layout).setThrottleInput(0.5f);
}

void BM_PhysicsStep(benchmark::State& state) {
    Engine e;
    registerEngineTypes(TypeRegistry::global());
    installPhysics(e, {});
    buildYard(e);
    for (int i = 0; i < 100; ++i) e.frame(0.02); // settle
    bench::FrameTimes times;
    int n = 0;
    for (auto _ : state) {
        if (++n % 1500 == 0) {
            state.PauseTiming();
            buildYard(e); // keep the car on the yard
            for (int i = 0; i < 100; ++i) e.frame(0.02);
            state.ResumeTiming();
        }
        times.time([&] { e.frame(0.02); }); // exactly one fixed step
    }
    times.report(state);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
