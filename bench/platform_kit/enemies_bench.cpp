// Enemies in the level: the frame with 30 soldiers thinking, pathing and perceiving against
// the same frame without them, and the navigation mesh of each chapter's layout built from
// scratch. Goals: the soldiers add at most 1 ms of processor time to a frame, and each
// chapter's mesh builds in at most 200 ms.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/game_modules.hpp"
#include "bench/support/goals.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/prefs/memory_preference_store.hpp"

namespace {

using namespace sf;
namespace bench = sf::bench;

// The level of chapter `chapter` (0 to 2), its first mission, with `enemies` soldiers spread
// round the middle of the chapter, every one of them awake and fighting.
struct Level {
    Engine engine;
    MemoryPreferenceStore prefs;
    GameServices services{engine, prefs, true};
    explicit Level(int chapter, int enemies) {
        registerGameComponents();
        prefs.setInt("Chapters", chapter);
        engine.loadScene(2);
        engine.activatePendingScene();
        const float x0 = chapter == 0 ? 0.0f : chapter == 1 ? 40.0f : -40.0f;
        for (int i = 0; i < enemies; ++i) {
            const float x = x0 - 12 + static_cast<float>(i % 6) * 5;
            const float z = -6 + static_cast<float>(i / 6) * 6;
            GameObject* e = engine.instantiatePrefab("prefabs/enemy_soldier", {x, 0, z}, Quat{1, 0, 0, 0});
            // Aware of the player from the first frame: chasing, shooting, taking cover.
            e->getComponent<NpcController>()->Alert({x0, 0, -18});
        }
        for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);
    }
};

// Frames of the level with 30 soldiers and of the same level without them, taken in turn,
// timed on the thread's processor clock: the soldiers' share is the difference of the
// medians.
void FramesWithAndWithoutEnemies(benchmark::State& state) {
    Level with(0, 30), without(0, 0);
    const auto n = static_cast<std::size_t>(state.max_iterations);
    bench::Samples withSeconds(n), withoutSeconds(n);
    for (auto _ : state) {
        for (Level* level : {&without, &with}) {
            // The player is not to die during the run: its hit points are topped up.
            GameObject* player = level->engine.findWithTag("Player");
            if (auto* hp = player ? player->getComponent<PlayerCharacter>() : nullptr) hp->hitPoints = 100000;
            const double start = bench::cpuNow();
            level->engine.frame(1.0f / 60);
            (level == &with ? withSeconds : withoutSeconds).add(bench::cpuNow() - start);
        }
    }
    const double withMs = withSeconds.median() * 1e3, withoutMs = withoutSeconds.median() * 1e3;
    state.counters["with_ms"] = withMs;
    state.counters["without_ms"] = withoutMs;
    bench::atMost("30 enemies' share of a frame", withMs - withoutMs, 1.0, "ms");
}
BENCHMARK(FramesWithAndWithoutEnemies)->Unit(benchmark::kMicrosecond)->Iterations(bench::shortRun() ? 20 : 600);

void NavMesh_BuildChapter(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    Level level(chapter, 0);
    Navigation* nav = level.engine.service<Navigation>();
    NavGeometry geometry;
    nav->gatherGeometry(geometry);
    bench::Samples seconds(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        NavMesh mesh;
        const double start = bench::cpuNow();
        const bool ok = mesh.build(geometry, nav->settings);
        seconds.add(bench::cpuNow() - start);
        if (!ok) {
            state.SkipWithError("no walkable area");
            return;
        }
    }
    char name[64];
    std::snprintf(name, sizeof name, "chapter %d's navigation mesh build", chapter + 1);
    bench::atMost(name, seconds.median() * 1e3, 200, "ms");
}
BENCHMARK(NavMesh_BuildChapter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(bench::shortRun() ? 1 : 5);

} // namespace

SF_BENCHMARK_MAIN_WITH_GOALS();
