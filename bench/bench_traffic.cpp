// One fixed step of a level with traffic: a ground, a rounded square circuit of 160 m and
// N traffic cars (0 or 8) spaced round it, plus a standing test car. The difference
// between the two runs is what the traffic costs per step: the drivers moving their
// kinematic bodies and the trigger volumes that ride on them. Reports the median and the
// 99th percentile of single steps as counters (microseconds).

#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/vehicle/VehicleController.hpp"

#include "FrameTimes.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace eng;

std::string scene(int cars) {
    std::string s = R"({"objects":[
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[200,1,200]}]},
      {"name":"Loop","components":[{"type":"WaypointCircuit","cornerRadius":6}],"children":[
        {"name":"W0","position":[-20,0,-20]},{"name":"W1","position":[-20,0,20]},
        {"name":"W2","position":[20,0,20]},{"name":"W3","position":[20,0,-20]}]},
      {"name":"Player","prefab":"TestCar","layer":"Player","position":[0,0.1,0]})";
    for (int i = 0; i < cars; ++i)
        s += R"(,{"name":"Traffic)" + std::to_string(i) +
             R"(","prefab":"TrafficCar","components":[{"type":"AiDriver","circuit":"/Loop","startOffset":)" +
             std::to_string(i * 18) + "}]}";
    return s + "]}";
}

void BM_TrafficStep(benchmark::State& state) {
    registerEngineTypes(TypeRegistry::global());
    std::string err;
    Engine e(Content::open(PARKADE_CONTENT_DIR, &err));
    installPhysics(e, {});
    if (!e.loadSceneFromJson(scene(static_cast<int>(state.range(0))))) {
        state.SkipWithError("scene did not load");
        return;
    }
    if (auto* vc = e.find("Player")->getComponent<VehicleController>()) vc->keyboardInput = false;
    for (int i = 0; i < 200; ++i) e.frame(0.02); // under way
    bench::FrameTimes times;
    for (auto _ : state) {
        times.time([&] { e.frame(0.02); }); // exactly one fixed step
    }
    times.report(state);
}
BENCHMARK(BM_TrafficStep)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
