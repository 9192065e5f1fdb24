// Enemies in the level: the frame with 30 soldiers thinking, pathing and perceiving against
// the same frame without them, and the navigation mesh of each chapter's layout built from
// scratch. Prints each goal and exits non-zero when one is missed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/game_modules.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/prefs/memory_preference_store.hpp"

namespace {

using namespace sf;

double gWithEnemiesMs = 0, gWithoutEnemiesMs = 0, gBuildMs[3] = {0, 0, 0};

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

void measureFrames(benchmark::State& state, int enemies, double& meanMs) {
    Level level(0, enemies);
    auto* player = level.engine.findWithTag("Player");
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        // The player is not to die during the run: its hit points are topped up.
        if (auto* hp = player ? player->getComponent<PlayerCharacter>() : nullptr) hp->hitPoints = 100000;
        const auto t0 = std::chrono::steady_clock::now();
        level.engine.frame(1.0f / 60);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    meanMs = frames ? total / static_cast<double>(frames) : 0;
}

void Frame_ThirtyEnemies(benchmark::State& state) { measureFrames(state, 30, gWithEnemiesMs); }
void Frame_NoEnemies(benchmark::State& state) { measureFrames(state, 0, gWithoutEnemiesMs); }

void NavMesh_BuildChapter(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    Level level(chapter, 0);
    Navigation* nav = level.engine.service<Navigation>();
    NavGeometry geometry;
    nav->gatherGeometry(geometry);
    double total = 0;
    long builds = 0;
    for (auto _ : state) {
        NavMesh mesh;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = mesh.build(geometry, nav->settings);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++builds;
        if (!ok) state.SkipWithError("no walkable area");
    }
    gBuildMs[chapter] = builds ? total / static_cast<double>(builds) : 0;
}

BENCHMARK(Frame_NoEnemies)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(Frame_ThirtyEnemies)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(NavMesh_BuildChapter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool ok = true;
    const double enemiesMs = gWithEnemiesMs - gWithoutEnemiesMs;
    std::printf("goal: 30 enemies cost at most 1 ms a frame: %.3f ms (%.3f with, %.3f without) %s\n", enemiesMs,
                gWithEnemiesMs, gWithoutEnemiesMs, enemiesMs <= 1.0 ? "met" : "MISSED");
    ok &= enemiesMs <= 1.0;
    for (int c = 0; c < 3; ++c) {
        std::printf("goal: chapter %d's navigation mesh builds in at most 200 ms: %.1f ms %s\n", c + 1, gBuildMs[c],
                    gBuildMs[c] <= 200 ? "met" : "MISSED");
        ok &= gBuildMs[c] > 0 && gBuildMs[c] <= 200;
    }
    return ok ? 0 : 1;
}
