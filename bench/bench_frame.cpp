// One engine frame of a busy scene: 1,000 objects with 3 every-frame behaviours each,
// 200 pending delayed calls and 200 running timed sequences. Also counts heap allocations
// per frame in steady state (reported as the "allocs/frame" counter).
#include "engine/runtime/Engine.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because operator new can be called from several threads at once; relaxed order is enough,
// as only the total matters.
std::atomic<long> g_allocs{0};
}

// Replaces the global operator new for the whole program, so allocations inside the engine count
// too. malloc(0) may return null, which would pass for a failure, so a request for 0 bytes asks
// for 1.
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must free with std::free, since the memory came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Spinner : eng::Component {
    float angle = 0;
    void update() override { angle += 90.0f * engine().time().deltaTime; }
};
struct Mover : eng::Component {
    void update() override {
        auto p = transform().localPosition();
        p.x += 0.001f;
        transform().setLocalPosition(p);
    }
};
struct Counter : eng::Component {
    int n = 0;
    void update() override { ++n; }
    void Later() { ++n; }
    eng::Sequence Loop() {
        // Never returns, so the sequence is still running in every timed frame.
        for (;;) co_await eng::nextFrame();
    }
};

void BM_Frame(benchmark::State& state) {
    eng::Engine e;
    auto& scene = e.resetScene();
    std::vector<Counter*> counters;
    for (int i = 0; i < 1000; ++i) {
        auto& g = scene.createObject("Obj");
        g.addComponent<Spinner>();
        g.addComponent<Mover>();
        counters.push_back(&g.addComponent<Counter>());
    }
    // At 1/60 per frame, a delay of 1e6 needs 60 million frames to run out, so these calls stay
    // pending.
    for (int i = 0; i < 200; ++i) counters[static_cast<std::size_t>(i)]->invoke(&Counter::Later, 1e6f);
    for (int i = 0; i < 200; ++i)
        counters[static_cast<std::size_t>(i)]->startSequence(counters[static_cast<std::size_t>(i)]->Loop());
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60); // warm up: starts, list growth
    // Read after the warm-up and subtracted below, because the count is never reset: 500 new
    // allocations over 250 frames give 2.
    long before = g_allocs.load();
    long frames = 0;
    for (auto _ : state) {
        e.frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
