// The main menu's start with its live view of a chapter's place behind the panels, against
// the same menu with the view switched off before the first frame, in the same run and
// interleaved: from the scene file to the first frame drawn (glFinish), then ten frames of
// the menu standing, at 1280x720. Goals: the view adds at most 60 ms to the start, and a menu
// frame with it costs at most half again a frame of the first mission, measured alongside:
// the menu looks down across the whole compound where the player sees a share of it, and a
// device that plays the level at its rate still shows the menu smoothly.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_modules.hpp"
#include "bench/support/goals.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/window.hpp"

namespace {

constexpr int W = 1280, H = 720;
constexpr double startGoalMs = 60.0, frameGoalRatio = 1.5;

struct Gl {
    std::unique_ptr<sf::Window> window;
    std::unique_ptr<sf::GlRenderer> renderer;
};
Gl& gl() {
    static Gl g = [] {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 0);
        sf::registerGameComponents();
        sf::registerClientComponents();
        Gl r;
        r.window = sf::Window::open({"menu bench", W, H, false, true, false});
        if (r.window) {
            r.renderer = std::make_unique<sf::GlRenderer>();
            sf::RendererSettings settings;
            settings.surfaceCache = sf::SurfaceTextures::defaultCachePath();
            if (!r.renderer->init(settings)) r.renderer.reset();
        }
        return r;
    }();
    return g;
}

struct Timing {
    double startMs = 0, frameMs = 0;
};

// One start of the menu scene, drawn; the frame time is the mean of ten frames once it has settled.
bool startMenu(bool live, Timing& t) {
    constexpr int frames = 10;
    sf::Engine engine;
    sf::MemoryPreferenceStore prefs;
    sf::GameServices services(engine, prefs, true);
    engine.screenWidth = W;
    engine.screenHeight = H;
    const double start = sf::bench::now();
    if (!engine.loadScene(0)) return false;
    engine.activatePendingScene();
    sf::SceneRenderer scene(*gl().renderer);
    scene.setViewport({W, H});
    engine.addModule(&scene);
    sf::GameObject* backdrop = engine.scene().find("Backdrop");
    if (backdrop == nullptr) return false;
    if (!live) backdrop->setActive(false);
    engine.frame(1.0f / 60);
    glFinish();
    t.startMs = (sf::bench::now() - start) * 1e3;
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);  // the starts of the first frames
    glFinish();
    const double settled = sf::bench::now();
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
    glFinish();
    t.frameMs = (sf::bench::now() - settled) * 1e3 / frames;
    engine.removeModule(&scene);
    engine.unloadScene();
    return true;
}

// Ten frames of the first mission, once it has settled: the mean frame in ms, or -1.
double missionFrameMs() {
    constexpr int frames = 10;
    sf::Engine engine;
    sf::MemoryPreferenceStore prefs;
    sf::GameServices services(engine, prefs, true);
    if (!engine.loadScene(2)) return -1;
    engine.activatePendingScene();
    sf::SceneRenderer scene(*gl().renderer);
    scene.setViewport({W, H});
    engine.addModule(&scene);
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
    glFinish();
    const double start = sf::bench::now();
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
    glFinish();
    const double ms = (sf::bench::now() - start) * 1e3 / frames;
    engine.removeModule(&scene);
    engine.unloadScene();
    return ms;
}

void MenuStart(benchmark::State& state) {
    if (!gl().renderer) {
        state.SkipWithError("no window or renderer");
        return;
    }
    const auto n = static_cast<std::size_t>(state.max_iterations);
    sf::bench::Samples liveStart(n), plainStart(n), liveFrame(n), plainFrame(n), mission(n);
    Timing warm;
    startMenu(true, warm);  // file and texture caches warm for both sides
    for (auto _ : state) {
        Timing live, plain;
        const double level = missionFrameMs();
        if (!startMenu(true, live) || !startMenu(false, plain) || level < 0) {
            state.SkipWithError("the menu scene, its backdrop or the level does not load");
            return;
        }
        mission.add(level);
        liveStart.add(live.startMs);
        plainStart.add(plain.startMs);
        liveFrame.add(live.frameMs);
        plainFrame.add(plain.frameMs);
    }
    const double ls = liveStart.median(), ps = plainStart.median(), lf = liveFrame.median(), pf = plainFrame.median();
    const double mf = mission.median();
    state.counters["start_ms"] = ls;
    state.counters["start_without_view_ms"] = ps;
    state.counters["frame_ms"] = lf;
    state.counters["frame_without_view_ms"] = pf;
    state.counters["mission_frame_ms"] = mf;
    std::printf("\nmenu start: %.1f ms with the live view, %.1f ms without; a menu frame: %.2f ms, %.2f ms; "
                "a frame of the first mission: %.2f ms\n", ls, ps, lf, pf, mf);
    sf::bench::atMost("menu start, added by the live view", ls - ps, startGoalMs, "ms");
    sf::bench::atMost("menu frame with the live view, over a mission frame", lf / mf, frameGoalRatio, "x");
}
BENCHMARK(MenuStart)->Iterations(sf::bench::shortRun() ? 2 : 15)->Unit(benchmark::kMillisecond);

} // namespace

SF_BENCHMARK_MAIN_WITH_GOALS();
