// One physics step of a parking-lot scene: the test car pulling a trailer, 50 loose
// boxes and 20 trigger volumes. Reports the median and the 99th percentile of single
// steps as counters (microseconds).

#include "engine/io/Content.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/EngineSetup.hpp"
#include "engine/vehicle/VehicleController.hpp"

#include "FrameTimes.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace eng;

void buildYard(Engine& e) {
    std::ifstream in(std::string(PARKADE_CONTENT_DIR) + "/prefabs/TestCar.json");
    e.content().addPrefab("TestCar", nlohmann::json::parse(in));
    e.resetScene();
    GameObject& ground = e.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    GameObject* car = e.instantiate("TestCar");
    car->transform().setPosition({0, 0.1f, 0});
    auto* vc = car->getComponent<VehicleController>();
    vc->keyboardInput = false;
    vc->setThrottleInput(0.5f);
    GameObject& trailer = e.createObject("Trailer");
    trailer.transform().setPosition({0, 0.8f, -4.6f});
    trailer.addComponent<BoxCollider>().setSize({1.8f, 1.0f, 2.4f});
    trailer.addComponent<Rigidbody>().setMass(250);
    auto& joint = trailer.addComponent<ConfigurableJoint>();
    joint.setConnectedBody(car->getComponent<Rigidbody>());
    joint.setAnchor({0, -0.2f, 1.9f});
    joint.setAngularXMotion(JointMotion::Limited);
    joint.setAngularYMotion(JointMotion::Limited);
    for (int i = 0; i < 50; ++i) {
        GameObject& b = e.createObject("Box");
        b.transform().setPosition({static_cast<float>(i % 10) * 1.6f - 8.0f, 0.5f + static_cast<float>(i / 10) * 1.05f, 25.0f});
        b.addComponent<BoxCollider>();
        b.addComponent<Rigidbody>().setMass(15);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& t = e.createObject("Gate");
        t.transform().setPosition({static_cast<float>(i % 2) * 6.0f - 3.0f, 1.0f, 4.0f + static_cast<float>(i) * 3.0f});
        auto& c = t.addComponent<BoxCollider>();
        c.setSize({4, 2, 1});
        c.setIsTrigger(true);
    }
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
