// Cost of one frame of the tween module with many tweens running, and its heap use.
// Goal: 5,000 running tweens in under 0.2 ms per frame, no allocation per frame.

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/tween/Tween.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<std::size_t> g_allocations{0};
float g_sink = 0.0f;
} // namespace

// Counts every heap allocation of the program, so the benchmark can show that a steady
// frame makes none. (The replacements pair malloc with free, which GCC cannot see.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace eng;

// A mix like the game's: pulsing scales, bobbing heights, swinging props and value tweens
// that report every update to a callback.
// kind 0..3 makes only that kind; 4 the mix, interleaved as a scene's objects are; 5 the same
// mix made kind after kind (the gap to 4 is what interleaving costs).
void makeTweens(Engine& e, int count, int kind) {
    for (int i = 0; i < count; ++i) {
        auto& o = e.createObject("T");
        Transform& t = o.transform();
        switch (kind < 4 ? kind : kind == 5 ? i * 4 / count : i % 4) {
        case 0:
            tween::moveY(t, 2.0f, 0.5f + 0.001f * static_cast<float>(i % 97))
                .setEase(Ease::InOutSine)
                .setLoops(-1, LoopType::PingPong);
            break;
        case 1: tween::scaleXY(t, {1.3f, 1.3f}, 0.3f).setEase(Ease::OutBack).setLoops(-1, LoopType::PingPong); break;
        case 2:
            tween::rotateLocal(t, tween::Axis::Z, 10.0f, 1.0f)
                .setEase(Ease::InOutSine)
                .setLoops(-1, LoopType::PingPong);
            break;
        default:
            tween::value(o, 0.0f, 1.0f, 0.35f).setLoops(-1, LoopType::Restart).onUpdate([](float v) {
                benchmark::DoNotOptimize(g_sink += v);
            });
            break;
        }
    }
}

void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine e;
    installTween(e, {});
    e.resetScene("Bench");
    TweenModule& tweens = *TweenModule::of(e);
    tweens.reserve(static_cast<std::size_t>(count));
    makeTweens(e, count, static_cast<int>(state.range(1)));
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 5; ++i) tweens.update(dt, dt); // past the first frame

    // Each frame's time, for the slow end of the spread (room made before counting allocations).
    std::vector<double> frameUs;
    frameUs.reserve(1 << 16);
    std::size_t before = g_allocations.load();
    std::size_t frames = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        tweens.update(dt, dt);
        auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (frameUs.size() < frameUs.capacity()) frameUs.push_back(us);
        ++frames;
    }
    std::size_t allocs = g_allocations.load() - before;
    if (!frameUs.empty()) {
        auto at = [&](double q) {
            auto k = static_cast<std::size_t>(q * static_cast<double>(frameUs.size() - 1));
            std::nth_element(frameUs.begin(), frameUs.begin() + static_cast<std::ptrdiff_t>(k), frameUs.end());
            return frameUs[k];
        };
        state.counters["median_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
    }
    state.counters["tweens"] = static_cast<double>(tweens.count());
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames) * count);
}
BENCHMARK(BM_TweenFrame)
    ->ArgNames({"tweens", "kind"})
    ->Args({5000, 4}) // the mix
    ->Args({5000, 0}) // heights
    ->Args({5000, 1}) // scales
    ->Args({5000, 2}) // swings
    ->Args({5000, 3}) // values with a callback
    ->Args({5000, 5}) // the mix, kind after kind
    ->Unit(benchmark::kMicrosecond);

// The floor under the figure above: resolving 5,000 objects by id and writing one value to
// each transform, with no tween logic at all.
void BM_DirectWrites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine e;
    e.resetScene("Bench");
    std::vector<ObjectId> ids;
    for (int i = 0; i < count; ++i) ids.push_back(e.createObject("T").transform().id());
    float v = 0.0f;
    for (auto _ : state) {
        v += 0.01f;
        for (ObjectId id : ids) {
            auto* t = static_cast<Transform*>(Object::resolve(id));
            glm::vec3 p = t->localPosition();
            p.y = v;
            t->setLocalPosition(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DirectWrites)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Churn: short tweens that finish and are replaced, as button presses do. The pool is
// reused, so starting a tween costs no growth once warm.
void BM_TweenChurn(benchmark::State& state) {
    Engine e;
    installTween(e, {});
    e.resetScene("Bench");
    TweenModule& tweens = *TweenModule::of(e);
    auto& o = e.createObject("Button");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) tween::scaleXY(o.transform(), {1.05f, 1.05f}, 0.0f);
        tweens.update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
