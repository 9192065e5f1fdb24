// The level in a fight, against the same level at rest in the same run: chapter 1, mission 1
// at 1280x720 with the lit look, while impacts on every surface, bullet marks, muzzle flashes,
// muzzle smoke and an explosion a second keep coming. Goals: the fight's frame stays within
// 150 draw calls and its effects cost at most 3 draw calls over the frame at rest, however many
// particles fly (they go out in one streamed draw per blend mode). Prints both frames, their
// draw calls and particle counts, and exits non-zero when a goal is missed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/game_modules.hpp"
#include "bench/support/goals.hpp"
#include "platform/client/environment.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "tests/support/hidden_renderer.hpp"

namespace {

constexpr int W = 1280, H = 720;
constexpr unsigned drawCallGoal = 150, effectDrawCallGoal = 3;

sf::test::HiddenRenderer& gl() {
    static sf::test::HiddenRenderer g = [] {
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 0);
        sf::registerGameComponents();
        sf::registerClientComponents();
        return sf::test::HiddenRenderer::open("effects bench", W, H);
    }();
    return g;
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Level {
    Level() {
        if (!gl().renderer) return;
        prefs.setInt("Chapters", 0);
        prefs.setInt("Chapter1SelectedLevel", 0);
        services = std::make_unique<sf::GameServices>(engine, prefs, true);
        if (!engine.loadScene(2)) return;
        engine.activatePendingScene();
        scene = std::make_unique<sf::SceneRenderer>(*gl().renderer);
        scene->setViewport({W, H});
        engine.addModule(scene.get());
        for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);  // starts, spawn, first weapon
        camera = engine.scene().find("Player/Camera");
        pool = sf::ObjectPool::of(engine);
    }
    ~Level() {
        if (scene) engine.removeModule(scene.get());
        services.reset();
    }
    // One frame of the fight's effects before the engine's frame: impacts of every kind and
    // marks around a point ahead, the muzzle flashes shown, an explosion every second.
    void fight(int frame) {
        const sf::Vec3 ahead = camera->position() + camera->forward() * 6.0f;
        const sf::Vec3 side = camera->right();
        const sf::Quat facing = sf::lookRotation(-camera->forward());
        for (int k = 0; k < 2; ++k) {
            const int impact = 8 + (frame * 2 + k) % 6;  // concrete, metal, wood, dirt, water, flesh
            pool->Spawn(impact, ahead + side * (static_cast<float>((frame * 7 + k * 3) % 9) * 0.4f - 1.6f), facing);
        }
        if (frame % 3 == 0) pool->Spawn(14 + frame % 3, ahead + side * static_cast<float>(frame % 5 - 2) * 0.3f, facing);
        if (frame % 60 == 0) pool->Spawn(19, ahead + camera->forward() * 6.0f, sf::lookRotation(sf::kUp, sf::kForward));
        for (sf::Component* c : engine.allComponents())
            if (auto* flash = dynamic_cast<sf::FlashSprites*>(c))
                if (auto* r = flash->gameObject().getComponent<sf::Renderer>()) {
                    r->setEnabled(true);
                    r->material().setColor("_TintColor", {1, 1, 1, frame % 6 == 0 ? 0.45f : 0.2f});
                }
    }
    sf::Engine engine;
    sf::MemoryPreferenceStore prefs;
    std::unique_ptr<sf::GameServices> services;
    std::unique_ptr<sf::SceneRenderer> scene;
    sf::GameObject* camera = nullptr;
    sf::ObjectPool* pool = nullptr;
};

struct Result {
    double ms = 0;
    unsigned drawCalls = 0;
    std::size_t particles = 0;
    bool ran = false;
};
Result atRest, inFight;

void BM_LevelFrame(benchmark::State& state) {
    const bool fighting = state.range(0) != 0;
    Level level;
    if (!level.scene || !level.camera || !level.pool) {
        state.SkipWithError("no window, renderer or level scene");
        return;
    }
    int frame = 0;
    for (int i = 0; i < 90; ++i) {  // the fight in full swing before the clock starts
        if (fighting) level.fight(frame++);
        level.engine.frame(1.0f / 60);
    }
    Result& r = fighting ? inFight : atRest;
    double spent = 0;
    for (auto _ : state) {
        if (fighting) level.fight(frame++);
        const double start = nowMs();
        level.engine.frame(1.0f / 60);
        glFinish();
        spent += nowMs() - start;
        r.drawCalls = std::max(r.drawCalls, gl().renderer->stats().drawCalls);
        r.particles = std::max(r.particles, level.scene->frame().particles.size());
    }
    r.ms = spent / static_cast<double>(state.iterations());
    r.ran = true;
    state.counters["drawCalls"] = r.drawCalls;
    state.counters["particles"] = static_cast<double>(r.particles);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!atRest.ran || !inFight.ran) return 0;  // filtered out or no GL context
    std::printf("\nrenderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("frame      ms     draw calls  particles\n");
    std::printf("at rest  %6.2f  %10u  %9zu\n", atRest.ms, atRest.drawCalls, atRest.particles);
    std::printf("in fight %6.2f  %10u  %9zu\n", inFight.ms, inFight.drawCalls, inFight.particles);
    sf::bench::atMost("draw calls in the fight", inFight.drawCalls, drawCallGoal, "");
    sf::bench::atMost("draw calls the effects add", inFight.drawCalls > atRest.drawCalls ? inFight.drawCalls - atRest.drawCalls : 0,
                      effectDrawCallGoal, "");
    return sf::bench::reportGoals();
}
