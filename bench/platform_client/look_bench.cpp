// The lit look's budget, mission by mission, side by side with the flat look in the same
// run: the level at 1280x720, the whole engine frame with drawing and glFinish, and the
// frame's draw calls; and the level's load (scene built, first frame drawn) with the
// generated surfaces already cached. Goals: at most 8 ms and 150 draw calls a frame in every
// mission with the lit look, at most 150 ms to load. Prints the table and the goals, and
// exits non-zero when one is missed.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_modules.hpp"
#include "bench/support/goals.hpp"
#include "platform/client/environment.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "tests/support/hidden_renderer.hpp"

namespace {

constexpr int W = 1280, H = 720;
constexpr double frameGoalMs = 8.0, loadGoalMs = 150.0;
constexpr unsigned drawCallGoal = 150;

sf::test::HiddenRenderer& gl() {
    static sf::test::HiddenRenderer g = [] {
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 0);
        sf::registerGameComponents();
        sf::registerClientComponents();
        return sf::test::HiddenRenderer::open("look bench", W, H);
    }();
    return g;
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One mission of the level running with its services and drawn.
struct Mission {
    // look: 0 flat, 1 lit, 2 lit without the sun's shadow map (its pass's share).
    Mission(int chapter, int mission, int look) {
        if (!gl().renderer) return;
        prefs.setInt("Chapters", chapter);
        prefs.setInt("Chapter" + std::to_string(chapter + 1) + "SelectedLevel", mission);
        services = std::make_unique<sf::GameServices>(engine, prefs, true);
        const double start = nowMs();
        if (!engine.loadScene(2)) return;
        engine.activatePendingScene();
        scene = std::make_unique<sf::SceneRenderer>(*gl().renderer);
        scene->setViewport({W, H});
        engine.addModule(scene.get());
        for (sf::Component* c : engine.allComponents())
            if (auto* env = dynamic_cast<sf::Environment*>(c)) {
                env->look = look != 0;
                if (look == 2) env->shadowDistance = 0;
            }
        engine.frame(1.0f / 60);
        glFinish();
        loadMs = nowMs() - start;
        for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);  // starts, spawn, first weapon
    }
    ~Mission() {
        if (scene) engine.removeModule(scene.get());
        services.reset();
    }
    sf::Engine engine;
    sf::MemoryPreferenceStore prefs;
    std::unique_ptr<sf::GameServices> services;
    std::unique_ptr<sf::SceneRenderer> scene;
    double loadMs = 0;
};

// ms: wall time a frame; cpuMs: the CPU time of every thread a frame (the rasteriser's
// threads included), which a busy machine disturbs far less than the wall time.
struct Result { double ms = 0, cpuMs = 0; unsigned drawCalls = 0; };
std::map<int, Result> results;  // key: chapter * 100 + mission * 10 + look
double worstLoadMs = 0;

// Arguments: chapter 0..2, mission 0..4, look 0 flat / 1 lit / 2 lit without shadows.
void BM_MissionFrame(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0)), mission = static_cast<int>(state.range(1));
    const int look = static_cast<int>(state.range(2));
    const bool lit = look == 1;
    Mission m(chapter, mission, look);
    if (!m.scene) {
        state.SkipWithError("no window, renderer or level scene");
        return;
    }
    const double start = nowMs();
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        m.engine.frame(1.0f / 60);
        glFinish();  // the rasteriser's share of the frame, not just the commands
    }
    Result& r = results[chapter * 100 + mission * 10 + look];
    r.ms = (nowMs() - start) / static_cast<double>(state.iterations());
    r.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    r.drawCalls = gl().renderer->stats().drawCalls;
    state.counters["drawCalls"] = r.drawCalls;
    state.counters["loadMs"] = m.loadMs;
    if (lit) worstLoadMs = std::max(worstLoadMs, m.loadMs);
}
BENCHMARK(BM_MissionFrame)
    // A short run leaves out the lit frame without shadows: it only shows that the look runs.
    ->ArgsProduct({{0, 1, 2},
                   {0, 1, 2, 3, 4},
                   sf::bench::shortRun() ? std::vector<std::int64_t>{0, 1} : std::vector<std::int64_t>{0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (results.empty()) return 0;  // filtered out or no GL context
    double worstLitMs = 0;
    unsigned mostDrawCalls = 0;
    std::printf("\nrenderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("mission       flat ms  lit ms  lit without shadows ms  lit draw calls  flat cpu ms  lit cpu ms\n");
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 5; ++m) {
            const auto flat = results.find(c * 100 + m * 10), lit = results.find(c * 100 + m * 10 + 1),
                       unshadowed = results.find(c * 100 + m * 10 + 2);
            if (lit == results.end()) continue;
            std::printf("chapter %d/%d  %7.2f  %6.2f  %22.2f  %14u  %11.2f  %10.2f\n", c + 1, m + 1,
                        flat != results.end() ? flat->second.ms : 0.0, lit->second.ms,
                        unshadowed != results.end() ? unshadowed->second.ms : 0.0, lit->second.drawCalls,
                        flat != results.end() ? flat->second.cpuMs : 0.0, lit->second.cpuMs);
            worstLitMs = std::max(worstLitMs, lit->second.ms);
            mostDrawCalls = std::max(mostDrawCalls, lit->second.drawCalls);
        }
    sf::bench::atMost("lit frame, slowest mission", worstLitMs, frameGoalMs, "ms");
    sf::bench::atMost("lit draw calls, most in a mission", mostDrawCalls, drawCallGoal, "");
    sf::bench::atMost("level load, slowest mission", worstLoadMs, loadGoalMs, "ms");
    return sf::bench::reportGoals();
}
