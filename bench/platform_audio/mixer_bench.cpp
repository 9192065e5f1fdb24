// Mixing cost as a fraction of real time: how much of one core the mixer needs to
// keep up, with the game's own synthesised sounds on looping voices.
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/sound_bank.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/support/allocation_counter.hpp"

namespace sf {
namespace {

constexpr int kRate = 48000;

void BM_MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    // Static, so the sounds are synthesised once for all argument sets and outlive each mixer,
    // which is handed pointers to the clips.
    static const SoundBank bank(kRate);
    AudioMixer mixer(kRate, 128, 128);
    for (int i = 0; i < voices; ++i) {
        SourceId s = mixer.createSource();
        SourceSettings set;
        set.loop = true;
        set.pitch = 0.9f + 0.01f * static_cast<float>(i % 20);  // off-rate, so every voice interpolates
        // Odd voices are fully spatial and even ones not at all, so both paths are measured
        // together.
        set.spatialBlend = (i % 2) ? 1.0f : 0.0f;
        set.position = {static_cast<float>(i % 7) - 3, 0, static_cast<float>(i % 5)};
        mixer.setSettings(s, set);
        // Voices beyond the number of clips start again from the first clip.
        mixer.setClip(s, &bank.clips()[static_cast<size_t>(i) % bank.clips().size()]);
        mixer.play(s);
    }
    // Two floats, left and right, for each frame of the block.
    std::vector<float> out(static_cast<size_t>(2 * block));
    // One block is rendered before the clock and the allocation count start, which keeps
    // first-block work out of both.
    mixer.render(out.data(), block);
    long renderAllocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        mixer.render(out.data(), block);
        renderAllocations += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(out.data());
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seconds of sound produced: a 512-frame block at 48000 Hz lasts about 10.7 ms, so spending
    // 0.107 ms on each gives 1 percent of a core.
    const double played = static_cast<double>(state.iterations()) * block / kRate;
    state.counters["percent_of_core"] = 100.0 * spent / played;
    state.counters["allocs_in_render"] = static_cast<double>(renderAllocations);
}
// Against the first pair, the second halves the block to show the fixed cost per call, and the
// third doubles the voices.
BENCHMARK(BM_MixVoices)->Args({32, 512})->Args({32, 256})->Args({64, 512});

// Each iteration builds and destroys a whole bank, so the time includes freeing the clips.
void BM_SynthesiseSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank(kRate);
        benchmark::DoNotOptimize(bank.clips().data());
    }
}
BENCHMARK(BM_SynthesiseSoundBank)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sf

BENCHMARK_MAIN();
