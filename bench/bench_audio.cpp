// Cost of the audio mixer and of synthesizing the standard clips.
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/Mixer.hpp"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_SynthesizeStandardClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::ClipSynth::standardClips());
}
BENCHMARK(BM_SynthesizeStandardClips)->Unit(benchmark::kMillisecond);

// One device buffer (1024 frames, 48 kHz stereo) with N voices playing at odd pitches.
static void BM_MixBuffer(benchmark::State& state) {
    eng::Mixer m(48000, 2);
    auto clips = eng::ClipSynth::standardClips();
    for (int i = 0; i < state.range(0); ++i) {
        auto v = m.createVoice();
        m.setClip(v, clips[static_cast<std::size_t>(i) % clips.size()]);
        m.setLoop(v, true);
        m.setPitch(v, 0.8f + 0.07f * static_cast<float>(i));
        m.setVolume(v, 0.5f);
        m.play(v);
    }
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        m.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
