// The recorded run behind the ghost, on a 90 s drive shaped like a real one (speeding up,
// turning both ways, the suspension bobbing): the cost of recording one physics step (the
// recorder's hook on a live level: game state, the car, its body's pose), encoding the run
// at the win, its file size, loading it back from disk, and the playback error against the
// poses recorded and against the drive between them; and what keeping a new best costs the
// win frame (encoding and the durable write).
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/DurableFile.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/RunFile.hpp"
#include "game/level/RunRecorder.hpp"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using game::RunFile;
using game::RunPose;

constexpr int kPoses = 90 * 50 + 1;

// The drive at any time t (seconds), integrated finely so between-step poses are true ones.
RunPose drive(double t) {
    glm::dvec3 at{12.5, 0.4, -30.0};
    double yaw = 0.3;
    const double dt = 0.001;
    static std::vector<glm::dvec4> table; // x, z, yaw at every millisecond
    if (table.empty()) {
        for (double s = 0.0; s <= 91.0; s += dt) {
            table.push_back({at.x, at.z, yaw, 0.0});
            const double speed = std::min(8.0, s * 2.0) * (0.75 + 0.25 * std::sin(s * 0.21));
            yaw += dt * 0.6 * std::sin(s * 0.4) + dt * 0.9 * std::sin(s * 1.3);
            at += glm::dvec3(std::sin(yaw), 0.0, std::cos(yaw)) * speed * dt;
        }
    }
    const double f = std::clamp(t / dt, 0.0, static_cast<double>(table.size() - 2));
    const auto i = static_cast<std::size_t>(f);
    const glm::dvec4 r = glm::mix(table[i], table[i + 1], f - static_cast<double>(i));
    const double y = 0.4 + 0.012 * std::sin(t * 13.0) + 0.004 * std::sin(t * 31.0);
    const glm::quat q = glm::angleAxis(static_cast<float>(r.z), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(static_cast<float>(0.02 * std::sin(t * 9.0)), glm::vec3(1, 0, 0)) *
                        glm::angleAxis(static_cast<float>(0.015 * std::sin(t * 7.0)), glm::vec3(0, 0, 1));
    return {glm::vec3(static_cast<float>(r.x), static_cast<float>(y), static_cast<float>(r.y)), q};
}

RunFile ninetySeconds() {
    RunFile run;
    run.level = 7;
    run.timeMs = (kPoses - 1) * 20;
    for (int k = 0; k < kPoses; ++k) run.poses.push_back(drive(k * RunFile::kStep));
    return run;
}

float degreesBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

// One step of recording on a live level: the hook the engine calls before every step.
void BM_RecordOneStep(benchmark::State& state) {
    eng::registerEngineTypes(eng::TypeRegistry::global());
    game::registerAll(eng::TypeRegistry::global());
    eng::Engine e;
    eng::installPhysics(e, {});
    e.resetScene();
    eng::GameObject& car = e.scene().createObject("Car1");
    car.addComponent<eng::BoxCollider>().setSize({1.8f, 1.0f, 4.0f});
    car.addComponent<eng::Rigidbody>();
    auto& gm = e.scene().createObject("GameManager").addComponent<game::GameManager>();
    gm.mg_playerCarArray = {&car};
    game::StaticVariables::sv_iselectedCar = 1;
    e.frame(0.02);
    game::StaticVariables::enum_GameState = game::e_GameState::Gameplay;
    eng::GameObject* holder = nullptr;
    game::RunRecorder* recorder = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (holder) {
            e.destroy(*holder);
            e.frame(0.0);
        }
        holder = &e.scene().createObject("Ghost");
        recorder = &holder->addComponent<game::RunRecorder>();
        state.ResumeTiming();
        for (int k = 0; k < kPoses; ++k) recorder->fixedUpdate();
        benchmark::DoNotOptimize(recorder->steps());
    }
    state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoses,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    game::StaticVariables::reset();
}

void BM_EncodeAtTheWin(benchmark::State& state) {
    const RunFile run = ninetySeconds();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string file = run.encode();
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_pose"] = static_cast<double>(bytes) / kPoses;
}

// What the win frame spends keeping a new best: encoding plus the durable write (fsyncs
// of the file and its folder included), on the real disk of the temp folder.
void BM_KeepAtTheWin(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "parkade-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    const std::string file = (fs::path(tmpl) / "ghost_7.run").string();
    const RunFile run = ninetySeconds();
    for (auto _ : state) {
        std::string why;
        if (!eng::writeFileDurably(file, run.encode(), why)) state.SkipWithError(why.c_str());
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

void BM_LoadFromDisk(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "parkade-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    const fs::path file = fs::path(tmpl) / "ghost_7.run";
    std::ofstream(file, std::ios::binary) << ninetySeconds().encode();
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        auto run = RunFile::decode(bytes, 7, why);
        if (!run) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(run);
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

// Not a timing: the playback error, reported as counters (centimetres and degrees).
void BM_PlaybackError(benchmark::State& state) {
    const RunFile run = ninetySeconds();
    std::string why;
    const auto back = RunFile::decode(run.encode(), 7, why);
    if (!back) {
        state.SkipWithError(why.c_str());
        return;
    }
    float atStepsCm = 0, atStepsDeg = 0, betweenCm = 0, betweenDeg = 0;
    for (auto _ : state) {
        for (int k = 0; k < kPoses; ++k) {
            const RunPose p = back->poseAt(k * RunFile::kStep);
            atStepsCm = std::max(atStepsCm, 100.0f * glm::length(p.position - run.poses[k].position));
            atStepsDeg = std::max(atStepsDeg, degreesBetween(p.rotation, run.poses[k].rotation));
        }
        // Drawn frames fall between steps: at a quarter, half and three quarters of each.
        for (int k = 0; k + 1 < kPoses; ++k)
            for (double f : {0.25, 0.5, 0.75}) {
                const double t = (k + f) * RunFile::kStep;
                const RunPose p = back->poseAt(t), truth = drive(t);
                betweenCm = std::max(betweenCm, 100.0f * glm::length(p.position - truth.position));
                betweenDeg = std::max(betweenDeg, degreesBetween(p.rotation, truth.rotation));
            }
    }
    state.counters["max_cm_at_steps"] = atStepsCm;
    state.counters["max_deg_at_steps"] = atStepsDeg;
    state.counters["max_cm_between"] = betweenCm;
    state.counters["max_deg_between"] = betweenDeg;
}

} // namespace

BENCHMARK(BM_RecordOneStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeAtTheWin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepAtTheWin)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaybackError)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
