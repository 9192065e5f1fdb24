// The logic frame (everything but rendering: physics, animation, audio and every
// component's callbacks) with the game's modules, as the number of objects grows; the
// level scene's frame; loading and unloading a scene of 10,000 objects; and allocations
// in steady play.
//
// Goals: a frame's cost per object at 10,000 objects at most twice its cost at 1,000 (the
// two worlds stepped in turn in one run); the level's logic at most 2 % of a 16.7 ms
// frame; a 10,000-object scene loads and unloads in under 50 ms each; no allocation in a
// steady frame.
#include "tests/support/allocation_counter.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/game_modules.hpp"
#include "bench/support/goals.hpp"
#include "platform/anim/scene/animation.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/prefs/memory_preference_store.hpp"

namespace {

using namespace sf;
namespace fs = std::filesystem;

enum Kind { kPlain, kColliders, kNestedColliders, kAnimators };
const char* const kKindNames[] = {"plain objects", "colliders", "nested colliders", "animators"};

// Moves its object a little every frame: one object in a hundred carries one, so some
// colliders and poses change every frame, as in play.
class Drifter : public Component {
    SF_COMPONENT(Drifter)
public:
    void update() override {
        phase_ += time().deltaTime;
        gameObject().localPosition.y = 0.25f * std::sin(phase_);
    }
    static void describe(TypeBuilder<Drifter>&) {}

private:
    float phase_ = 0;
};

// An engine with the game's services (physics, audio rendered offline, animation).
struct World {
    Engine engine;
    MemoryPreferenceStore prefs;
    GameServices services{engine, prefs, true};

    World() {
        registerGameComponents();
        ComponentRegistry::global().add<Drifter>();
    }
    void frame() { engine.frame(1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    void build(Kind kind, int count) {
        auto* doorOpen = engine.assets().find<AnimationClipAsset>("anim/door_open");
        auto* doorClose = engine.assets().find<AnimationClipAsset>("anim/door_close");
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count;) {
            GameObject* o = engine.createObject("Object" + std::to_string(i));
            o->localPosition = {3.0f * static_cast<float>(i % side), 0, 3.0f * static_cast<float>(i / side)};
            if (i % 100 == 0) o->addComponent<Drifter>();
            switch (kind) {
            case kPlain:
                o->addComponent<Renderer>();
                ++i;
                break;
            case kColliders:
                o->addComponent<BoxCollider>();
                ++i;
                break;
            case kNestedColliders: {
                // Chains of five: a collider on the root and on each of four descendants.
                GameObject* at = o;
                for (int depth = 0; depth < 5 && i < count; ++depth, ++i) {
                    if (depth > 0) {
                        at = engine.createObject("Link", at);
                        at->localPosition = {0, 0.2f, 0};
                        at->localRotation = quatFromEuler({0, 10, 0});
                    }
                    at->addComponent<BoxCollider>()->size = Vec3(0.2f);
                }
                break;
            }
            case kAnimators: {
                engine.createObject("Leaf", o);
                auto* animation = o->addComponent<Animation>();
                animation->clips = {doorOpen, doorClose};
                animation->playAutomatically = false;
                auto* animator = o->addComponent<Animator>();
                animator->controller = "animators/door";
                animator->setBool("Open", i % 2 == 0);
                ++i;
                break;
            }
            }
        }
    }
};

const int kIterations = bench::shortRun() ? 10 : 300;

// One frame of 100, 1,000 and 10,000 objects of a kind, stepped in turn.
void Frame(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    // A short run only shows that the frame runs, on smaller worlds.
    const int scale = bench::shortRun() ? 10 : 1;
    const int counts[] = {100 / scale, 1000 / scale, 10000 / scale};
    std::unique_ptr<World> worlds[3];
    for (int w = 0; w < 3; ++w) {
        worlds[w] = std::make_unique<World>();
        worlds[w]->build(kind, counts[w]);
        worlds[w]->frames(30); // starts, first steps, pools and lists at their size
    }
    bench::Samples seconds[3] = {bench::Samples(kIterations), bench::Samples(kIterations),
                                 bench::Samples(kIterations)};
    long allocationsInLarge = 0;
    for (auto _ : state) {
        for (int w = 0; w < 3; ++w) {
            const long before = allocations.load();
            const double start = bench::cpuNow();
            worlds[w]->frame();
            seconds[w].add(bench::cpuNow() - start);
            if (w == 2) allocationsInLarge += allocations.load() - before;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    double perObject[3];
    for (int w = 0; w < 3; ++w) {
        perObject[w] = seconds[w].median() / counts[w] * 1e9;
        state.counters["ns_per_object_" + std::to_string(counts[w])] = perObject[w];
    }
    state.counters["frame_us_10000"] = perObject[2] * counts[2] / 1e3;
    const std::string name = kKindNames[kind];
    bench::atMost("frame cost per object 10,000 / 1,000, " + name, perObject[2] / perObject[1], 2.0, "x");
    if (sf::test::counterCounts())
        bench::atMost("allocations per frame, 10,000 " + name, static_cast<double>(allocationsInLarge) / frames, 0,
                      "");
}
BENCHMARK(Frame)
    ->ArgName("kind")
    ->Arg(kPlain)
    ->Arg(kColliders)
    ->Arg(kNestedColliders)
    ->Arg(kAnimators)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

// The level scene, headless: the logic of one frame against 2 % of a 60 Hz frame.
void LevelFrame(benchmark::State& state) {
    World world;
    if (!world.engine.loadScene(2)) {
        state.SkipWithError("the level scene does not load");
        return;
    }
    world.engine.activatePendingScene();
    world.frames(120);
    bench::Samples seconds(static_cast<std::size_t>(state.max_iterations));
    const long before = allocations.load();
    for (auto _ : state) {
        const double start = bench::cpuNow();
        world.frame();
        seconds.add(bench::cpuNow() - start);
    }
    const long allocated = allocations.load() - before; // before anything here allocates
    const double frames = static_cast<double>(state.iterations());
    const double frameUs = seconds.median() * 1e6;
    state.counters["frame_us"] = frameUs;
    bench::atMost("level scene logic per frame", frameUs, 0.02 * 16667, "us");
    if (sf::test::counterCounts())
        bench::atMost("allocations per frame, level scene",
                      static_cast<double>(allocated) / frames, 0, "");
}
BENCHMARK(LevelFrame)->Iterations(bench::shortRun() ? 30 : 1200)->Unit(benchmark::kMicrosecond);

// A scene file of 10,000 objects (a renderer and a collider each, one in ten with a child),
// loaded and made the running scene, then unloaded, in turn.
void LoadAndUnload(benchmark::State& state) {
    const int count = bench::shortRun() ? 1000 : 10000;
    const fs::path file = fs::temp_directory_path() / ("sf-bench-scene-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file);
        out << "{\"name\": \"Many\", \"objects\": [\n";
        for (int i = 0; i < count; ++i) {
            if (i % 10 == 1) continue; // the child of the one before
            out << (i ? ",\n" : "") << "{\"name\": \"O" << i << "\", \"position\": [" << (i % 100) * 3 << ", 0, "
                << (i / 100) * 3 << "], \"components\": [{\"type\": \"Renderer\"}, {\"type\": \"BoxCollider\"}]";
            if (i % 10 == 0)
                out << ", \"children\": [{\"name\": \"Child\", \"position\": [0, 1, 0], \"components\": "
                       "[{\"type\": \"Renderer\"}, {\"type\": \"BoxCollider\"}]}]";
            out << "}";
        }
        out << "]}\n";
    }
    World world;
    double load = 0, unload = 0;
    for (auto _ : state) {
        double start = bench::cpuNow();
        if (!world.engine.loadSceneFile(file.string())) {
            state.SkipWithError("the generated scene does not load");
            break;
        }
        world.engine.activatePendingScene();
        load += bench::cpuNow() - start;
        if (world.engine.scene().objectCount() != static_cast<std::size_t>(count)) {
            state.SkipWithError("the generated scene has the wrong number of objects");
            break;
        }
        start = bench::cpuNow();
        world.engine.unloadScene();
        unload += bench::cpuNow() - start;
    }
    fs::remove(file);
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    state.counters["unload_ms"] = unload / n * 1e3;
    bench::atMost("load of 10,000 objects", load / n * 1e3, 50, "ms");
    bench::atMost("unload of 10,000 objects", unload / n * 1e3, 50, "ms");
}
BENCHMARK(LoadAndUnload)->Iterations(bench::shortRun() ? 1 : 10)->Unit(benchmark::kMillisecond);

} // namespace

SF_BENCHMARK_MAIN_WITH_GOALS();
