// The preference store on the real disk: a durable save of 6 changed keys out of 60
// (median and p99 per save, fsyncs included) and opening a store of 60 keys.
#include "engine/services/PreferenceStore.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds one benchmark's own directory and deletes it with its contents on destruction. Each
// benchmark declares it before any store, so the stores are destroyed while the directory still
// exists.
struct BenchDir {
    fs::path path;
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "parkade-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs tmpl's writable buffer.
        if (char* p = ::mkdtemp(tmpl.data())) path = p;
    }
    ~BenchDir() {
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Sixty keys shaped like the game's: counters, flag strings and a list of counts.
void fill60(eng::PreferenceStore& s) {
    for (int i = 0; i < 30; ++i) s.setInt("Game_LevelStars_" + std::to_string(i + 1), i % 4);
    for (int i = 0; i < 20; ++i) s.setInt("sv_videoCount" + std::to_string(i), i);
    for (int i = 0; i < 10; ++i) s.setString("flags" + std::to_string(i), "1000000000");
}

// Sorts its own copy and picks the nearest rank: for 500 samples, p = 0.99 gives 494.01 + 0.5, so
// index 494.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    auto idx = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(idx, v.size() - 1)];
}

void BM_SaveSixChangedKeysOfSixty(benchmark::State& state) {
    BenchDir dir;
    eng::PreferenceStore s;
    s.open((dir.path / "prefs.dat").string());
    fill60(s);
    // Stores all 60 keys before timing, so that each timed save has just six changed ones.
    s.save();
    std::vector<double> us;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // round + k is one more than the key's previous value, so every round changes all six.
        for (int k = 0; k < 6; ++k) s.setInt("sv_videoCount" + std::to_string(k), round + k);
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = s.save();
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("save failed");
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = percentile(us, 0.5);
    state.counters["p99_us"] = percentile(us, 0.99);
}
BENCHMARK(BM_SaveSixChangedKeysOfSixty)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_OpenSixtyKeys(benchmark::State& state) {
    BenchDir dir;
    const auto path = (dir.path / "prefs.dat").string();
    {
        // This store is gone before the timed loop, which has to load the keys from the file.
        eng::PreferenceStore s;
        s.open(path);
        fill60(s);
        s.save();
    }
    for (auto _ : state) {
        eng::PreferenceStore s;
        bool ok = s.open(path);
        benchmark::DoNotOptimize(ok);
        // The count must match fill60's 30 + 20 + 10 distinct keys, or a partial load would pass
        // for a fast one.
        if (!ok || s.size() != 60) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenSixtyKeys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
