// Frame cost of the level scene (content/scenes/level.json) at 1280x720: the whole
// engine frame with the SceneRenderer drawing it, and the scene-to-frame fill alone.
// Counters: draw calls, triangles, meshes and UI elements of the frame.
// Set SF_BENCH_SCREENSHOT=<file.png> to save the last frame.
#include <cstdlib>
#include <ctime>
#include <memory>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_modules.hpp"
#include "platform/client/environment.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/window.hpp"

namespace {

constexpr int W = 1280, H = 720;
constexpr int levelScene = 2;

// The level running with its services, drawn into a hidden window.
struct Level {
    Level() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 0);
        sf::registerGameComponents();
        sf::registerClientComponents();
        window = sf::Window::open({"client bench", W, H, false, true, false});
        if (!window || !gl.init()) return;
        services = std::make_unique<sf::GameServices>(engine, prefs, true);
        if (!engine.loadScene(levelScene)) return;
        engine.activatePendingScene();
        scene = std::make_unique<sf::SceneRenderer>(gl);
        scene->setViewport({W, H});
        engine.addModule(scene.get());
        for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);  // starts, spawn, first weapon
    }
    ~Level() {
        if (scene) engine.removeModule(scene.get());
        services.reset();
    }
    bool ready() const { return scene != nullptr; }

    sf::Engine engine;
    sf::MemoryPreferenceStore prefs;
    std::unique_ptr<sf::Window> window;
    sf::GlRenderer gl;
    std::unique_ptr<sf::GameServices> services;
    std::unique_ptr<sf::SceneRenderer> scene;
};

void counters(benchmark::State& state, const Level& level) {
    const sf::FrameStats& s = level.gl.stats();
    state.counters["drawCalls"] = static_cast<double>(s.drawCalls);
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["meshes"] = static_cast<double>(level.scene->frame().meshes.size());
    state.counters["uiElements"] = static_cast<double>(level.scene->frame().ui.size());
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Switches the level between the flat look and the lit look (surfaces, shadows, sky).
void setLook(sf::Engine& engine, bool lit) {
    for (sf::Component* c : engine.allComponents())
        if (auto* env = dynamic_cast<sf::Environment*>(c)) env->look = lit;
}

// Argument: 0 the flat look, 1 the lit look.
void BM_LevelFrame(benchmark::State& state) {
    Level level;
    if (!level.ready()) {
        state.SkipWithError("no window, renderer or level scene");
        return;
    }
    setLook(level.engine, state.range(0) != 0);
    const double cpuStart = processCpuMs();
    for (auto _ : state) {
        level.engine.frame(1.0f / 60);
        glFinish();  // the GPU's share of the frame, not just the commands
    }
    // The software rasteriser's threads included: steadier than wall time on a busy machine.
    state.counters["processCpuMs"] = (processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    counters(state, level);
    if (const char* shot = std::getenv("SF_BENCH_SCREENSHOT")) level.gl.saveScreenshot(shot);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LevelFill(benchmark::State& state) {
    Level level;
    if (!level.ready()) {
        state.SkipWithError("no window, renderer or level scene");
        return;
    }
    for (auto _ : state) {
        level.scene->fill(level.engine);
        benchmark::DoNotOptimize(level.scene->frame().meshes.data());
    }
    level.scene->render(level.engine);
    counters(state, level);
}
BENCHMARK(BM_LevelFill)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
