// Evaluating 50 animated objects per frame (a weapon, its camera and the level's
// doors and props): each player cross-fades between two clips on ten child paths.
#include "platform/anim/animation_player.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tests/support/allocation_counter.hpp"

namespace sf {
namespace {

// Needs at least two keys, because key times divide by keys - 1: 20 keys run 0, 1/19, 2/19 up to
// 1, the clip's length. The phase makes clips with the same paths hold different poses.
std::shared_ptr<AnimationClip> makeClip(int paths, int keys, float phase) {
    auto c = std::make_shared<AnimationClip>();
    c->length = 1;
    c->wrap = WrapMode::Loop;
    for (int p = 0; p < paths; ++p) {
        ClipTrack t;
        t.path = "Root/Part" + std::to_string(p);
        for (int k = 0; k < keys; ++k) {
            const float time = static_cast<float>(k) / static_cast<float>(keys - 1);
            // 6.28 is about one full turn, so the last key nearly meets the first when the clip
            // loops. Each path is shifted by a further radian.
            const float a = time * 6.28f + phase + static_cast<float>(p);
            t.position.push_back({time, {std::sin(a), std::cos(a), 0}});
            t.rotation.push_back({time, glm::angleAxis(a, glm::normalize(glm::vec3(1, 2, 3)))});
            t.scale.push_back({time, glm::vec3(1 + 0.1f * std::sin(a))});
        }
        c->tracks.push_back(std::move(t));
    }
    return c;
}

// Adds up one component of each value it receives, so that the evaluated poses have a use the
// optimiser cannot drop.
struct NullSink : PoseSink {
    float sum = 0;
    void setLocalPosition(int, const glm::vec3& v) override { sum += v.x; }
    void setLocalRotation(int, const glm::quat& q) override { sum += q.w; }
    void setLocalScale(int, const glm::vec3& v) override { sum += v.y; }
};

void BM_Evaluate50Players(benchmark::State& state) {
    const int players = 50;
    // The three clips are shared by all players. The third covers Part0 to Part2, which the other
    // two also animate, so the layers overlap there.
    auto a = makeClip(10, 20, 0), b = makeClip(10, 20, 1), over = makeClip(3, 8, 2);
    std::vector<std::unique_ptr<AnimationPlayer>> all;
    for (int i = 0; i < players; ++i) {
        auto p = std::make_unique<AnimationPlayer>();
        p->addClip("Idle", a);
        p->addClip("Walk", b);
        p->addClip("Recoil", over);
        // Put on its own layer before it plays, apart from the layer on which Idle and Walk
        // cross-fade.
        p->state("Recoil")->setLayer(1);
        p->play("Idle");
        p->play("Recoil");
        p->state("Recoil")->setWeight(0.5f);
        all.push_back(std::move(p));
    }
    NullSink sink;
    long frameAllocations = 0;
    // Frames 0 and 120 fade to Idle, 60 and 180 to Walk. At 60 steps a second, a 0.3 s fade spans
    // 18 of each 60 frames.
    int frame = 0;
    for (auto _ : state) {
        // Read around the players' loop, so building clips and players is not counted. The counter
        // reported is the total over the whole run, not an average per frame.
        const long before = allocations.load(std::memory_order_relaxed);
        for (auto& p : all) {
            // Keep cross-fades running: every player restarts one every second.
            if (frame % 60 == 0) p->crossFade((frame / 60) % 2 ? "Walk" : "Idle", 0.3f);
            p->advance(1.0f / 60);
            p->evaluate(sink);
        }
        ++frame;
        frameAllocations += allocations.load(std::memory_order_relaxed) - before;
    }
    benchmark::DoNotOptimize(sink.sum);
    state.counters["allocs_in_frames"] = static_cast<double>(frameAllocations);
}
BENCHMARK(BM_Evaluate50Players)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace sf

BENCHMARK_MAIN();
