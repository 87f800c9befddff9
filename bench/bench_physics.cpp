// One physics step of a parking-lot scene: the test car pulling a trailer, 50 loose
// boxes and 20 trigger volumes. Reports the median and the 99th percentile of single
// steps as counters (microseconds).
//
// The car drives a loop course: full throttle into the stacked boxes, then it steers in a
// circle that stays on the yard, so every timed step has the car on its wheels on the
// ground (a car in free fall off the edge costs about half as much and would flatter the
// figure). The off_yard_pct counter says how many timed steps had the car anywhere else
// (off the ground, in the air or on its side); it must read 0.

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "support/TrailerYard.hpp"

#include "FrameTimes.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace eng;

constexpr float kYardHalf = 200.0f;   // the yard's ground is 400 m square around the origin
constexpr int kStepsPerCourse = 1500; // 30 s of driving before the yard is laid out afresh

VehicleController& buildYard(Engine& e) {
    test::TrailerYardLayout layout;
    layout.boxes = 50; // five layers of ten, stacked
    layout.columns = 10;
    layout.firstBox = {-8.0f, 0.5f, 25.0f};
    layout.columnStep = {1.6f, 0, 0};
    layout.rowStep = {0, 1.05f, 0};
    layout.boxMass = 15;
    layout.gates = 20;
    VehicleController& car = test::buildTrailerYard(e, layout);
    car.setThrottleInput(0.5f);
    return car;
}

/// The loop course: straight ahead through the gates and the boxes, then a steady turn
/// that brings the car round in a circle well inside the yard.
void steer(VehicleController& car, int step) { car.setSteerInput(step < 150 ? 0.0f : 0.6f); }

/// On the ground's square, not below it, and the right way up.
bool onYard(const VehicleController& car) {
    const glm::vec3 p = car.transform().position();
    return std::abs(p.x) < kYardHalf && std::abs(p.z) < kYardHalf && p.y > -0.5f && p.y < 2.0f &&
           car.transform().up().y > 0.7f;
}

void BM_PhysicsStep(benchmark::State& state) {
    Engine e;
    registerEngineTypes(TypeRegistry::global());
    installPhysics(e, {});
    VehicleController* car = &buildYard(e);
    int step = 0;
    auto settle = [&] {
        for (step = 0; step < 100; ++step) {
            steer(*car, step);
            e.frame(0.02);
        }
    };
    settle();
    bench::FrameTimes times;
    long timed = 0, offYard = 0;
    for (auto _ : state) {
        if (step >= kStepsPerCourse) {
            state.PauseTiming();
            car = &buildYard(e);
            settle();
            state.ResumeTiming();
        }
        steer(*car, step++);
        times.time([&] { e.frame(0.02); }); // exactly one fixed step
        ++timed;
        if (!onYard(*car)) ++offYard;
    }
    times.report(state);
    state.counters["off_yard_pct"] =
        timed > 0 ? 100.0 * static_cast<double>(offYard) / static_cast<double>(timed) : 0.0;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
