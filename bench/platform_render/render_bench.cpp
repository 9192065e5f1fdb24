// Frame cost of a level-sized scene: ~1,000 boxes, 20 lights, 200 particles, tracers,
// bullet marks and a HUD of ~30 widgets with the minimap, drawn at 1280x720.
// Set SF_BENCH_SCREENSHOT=<file.png> to save the last frame.
#include <cmath>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl_renderer.hpp"
#include "platform/render/ui_canvas.hpp"
#include "platform/window/window.hpp"

namespace {

// Builds one synthetic frame description from fixed formulas and a time value, then measures
// either filling and drawing it or filling it alone. Both benchmarks take the window and renderer
// from one shared context that is created on first use, and they skip with an error when it has no
// renderer. buildLevel needs that renderer even when nothing is drawn, because mesh ids and
// sprites come from it. The canvas, the window and the render call all use this one size, so the
// HUD layout matches the picture drawn.
constexpr int W = 1280, H = 720;

void addUi(sf::FrameDescription& f, const sf::UiCanvas& canvas, const sf::SpriteAtlas& atlas,
           const sf::UiRect& rect, sf::UiImage image) {
    sf::UiElement e;
    e.kind = sf::UiKind::Image;
    e.screenRect = canvas.screenRect(rect);
    e.image = image;
    f.ui.push_back(e);
    (void)atlas;
}

void addText(sf::FrameDescription& f, const sf::UiCanvas& canvas, const sf::UiRect& rect, std::string_view text,
             float size, sf::HAlign h, sf::VAlign v) {
    sf::UiElement e;
    e.kind = sf::UiKind::Text;
    e.screenRect = canvas.screenRect(rect);
    e.text = {text, size, glm::vec4{1.0f}, h, v};
    // The rectangle is already converted to the screen, but size is still in canvas units, so the
    // scale travels with the text.
    e.textScale = canvas.scale();
    f.ui.push_back(e);
}

// Both anchors and the pivot share one point, so the widget doesn't stretch with the canvas and
// sizeDelta is its full size. For example, anchor {1, 1} with position {-40, -40} puts the
// widget's top right corner 40 units in from the canvas's top right corner.
sf::UiRect at(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    sf::UiRect r;
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// Refills the frame from scratch, so one FrameDescription can be reused across iterations. Only
// the particles and the radial fill depend on t; the rest is the same on each call, which keeps
// the load steady from frame to frame.
void buildLevel(sf::FrameDescription& f, const sf::GlRenderer& r, float t, int lights = 20) {
    f.clear();
    f.camera.position = {0, 6, -30};
    f.camera.rotation = glm::angleAxis(glm::radians(15.0f), glm::vec3{1, 0, 0});
    f.camera.farPlane = 300.0f;
    f.fog = {true, {0.45f, 0.55f, 0.65f}, 30.0f, 140.0f};
    const sf::MeshId box = r.primitive(sf::Primitive::Box);
    const glm::vec4 palette[4] = {{0.6f, 0.55f, 0.5f, 1}, {0.35f, 0.4f, 0.3f, 1}, {0.5f, 0.3f, 0.2f, 1}, {0.7f, 0.7f, 0.72f, 1}};
    for (int i = 0; i < 1000; ++i) {
        // A grid of 40 columns and 25 rows: x runs from -50 to 47.5 and z from -10 to 86. Box 41,
        // for example, lands at x = -47.5, z = -6.
        const float x = float(i % 40) * 2.5f - 50.0f, z = float(i / 40) * 4.0f - 10.0f;
        // Scatters the heights over 1 to 5 without a random generator, so each run draws the same
        // scene: i = 1 gives 5, i = 2 gives 4.
        const float h = 1.0f + float((i * 7919) % 5);
        sf::MeshInstance m;
        m.mesh = box;
        // Lifting the box by half its height rests its base on y = 0 whatever h is.
        m.world = glm::scale(glm::translate(glm::mat4(1.0f), {x, h * 0.5f, z}), {1.6f, h, 1.6f});
        m.material.color = palette[i % 4];
        f.meshes.push_back(m);
    }
    sf::MeshInstance ground;
    ground.mesh = r.primitive(sf::Primitive::Plane);
    ground.world = glm::scale(glm::mat4(1.0f), {12, 1, 12});
    ground.material.color = {0.3f, 0.32f, 0.28f, 1};
    f.meshes.push_back(ground);
    for (int i = 0; i < lights; ++i) {
        const float x = float(i % 5) * 20.0f - 40.0f, z = float(i / 5) * 20.0f;
        // The last value alternates between 0 and 60, so an even count splits equally between the
        // two sorts of light.
        f.lights.push_back({{x, 3, z}, {0, -1, 0}, {1, 0.8f, 0.5f}, 1.5f, 12.0f, i % 2 ? 60.0f : 0.0f});
    }
    const sf::SpriteId spark = r.atlas().find("fx/particle");
    for (int i = 0; i < 200; ++i) {
        // Adding t to the angle turns the whole ring of radius 4 as time passes.
        const float a = float(i) * 0.7f + t;
        f.particles.push_back({{std::cos(a) * 4.0f, 1.0f + float(i % 20) * 0.2f, std::sin(a) * 4.0f}, 0.4f,
                               {1, 0.6f, 0.2f, 0.6f}, spark, i % 2 == 0});
    }
    for (int i = 0; i < 8; ++i) f.tracers.push_back({{0.3f, 5.5f, -28}, {float(i) - 4.0f, 2.0f, 20.0f}, {1, 0.9f, 0.5f, 1}, 0.05f});
    // The front row is centred at z = -10 with a depth of 1.6, so its near face is at -10.8. The
    // marks sit 0.01 in front of it, one per column, facing the camera's side.
    for (int i = 0; i < 40; ++i) f.decals.push_back({{float(i % 40) * 2.5f - 50.0f, 1.0f, -10.81f}, {0, 0, -1}, 0.2f, {0.05f, 0.05f, 0.05f, 0.9f}, r.atlas().find("fx/bullet_mark")});

    // HUD: health and shield bars, ammo, weapon icon, prompt, kill banner, minimap, action fill, touch buttons.
    const sf::UiCanvas canvas({float(W), float(H)});
    const sf::SpriteAtlas& atlas = r.atlas();
    addUi(f, canvas, atlas, at({0, 1}, {30, -30}, {420, 36}), {0, {0, 0, 0, 0.5f}});
    // Same rectangle as the dark backing pushed just before it, filled to 0.7 to agree with the
    // "70 HP" label.
    addUi(f, canvas, atlas, at({0, 1}, {30, -30}, {420, 36}), {0, {0.8f, 0.1f, 0.1f, 1}, sf::UiFill::Horizontal, 0.7f});
    addUi(f, canvas, atlas, at({0, 1}, {30, -75}, {420, 24}), {0, {0.2f, 0.5f, 1, 1}, sf::UiFill::Horizontal, 0.4f});
    addUi(f, canvas, atlas, at({1, 1}, {-40, -40}, {160, 160}), {atlas.find("icons/weapon3"), glm::vec4{1.0f}});
    addText(f, canvas, at({1, 1}, {-220, -60}, {300, 80}), "30 / 120", 56, sf::HAlign::Right, sf::VAlign::Middle);
    addText(f, canvas, at({0.5f, 0.5f}, {0, -160}, {900, 60}), "Hold Use Button to Plant the Bomb", 40, sf::HAlign::Center, sf::VAlign::Middle);
    addText(f, canvas, at({0.5f, 1}, {0, -40}, {600, 50}), "Enemy Killed", 44, sf::HAlign::Center, sf::VAlign::Top);
    // The sine is mapped to 0..1, so the fill sweeps between empty and full.
    addUi(f, canvas, atlas, at({0.5f, 0.5f}, {0, 0}, {140, 140}), {0, {1, 1, 1, 0.8f}, sf::UiFill::Radial360, 0.5f + 0.5f * std::sin(t)});
    addUi(f, canvas, atlas, at({0, 1}, {30, -120}, {260, 260}), {0, {0, 0, 0, 0.45f}});
    sf::UiElement map;
    map.kind = sf::UiKind::Minimap;
    map.screenRect = canvas.screenRect(at({0, 1}, {30, -120}, {260, 260}));
    map.textScale = canvas.scale();
    // The closing 12 equals the number of icons pushed below; change the two together.
    map.minimap = {0, -30, 2.0f, 0.0f, 0, 12};
    for (int i = 0; i < 12; ++i) f.minimapIcons.push_back({atlas.find("ui/minimap_marker"), float(i * 9 - 50), float(i * 5 - 30), {1, 0.9f, 0.2f, 1}, 24});
    f.ui.push_back(map);
    const char* touch[] = {"touch/fire", "touch/aim", "touch/reload", "touch/use", "touch/jump", "touch/crouch", "touch/melee",
                           "touch/grenade", "touch/switch_weapon", "touch/fire_mode", "touch/flashlight", "touch/pause"};
    // Four columns and three rows at a pitch of 170, leaving 30 between buttons 140 wide. Button 5
    // is in column 1, row 1, at {-210, 210}.
    for (int i = 0; i < 12; ++i)
        addUi(f, canvas, atlas, at({1, 0}, {-40.0f - float(i % 4) * 170.0f, 40.0f + float(i / 4) * 170.0f}, {140, 140}), {atlas.find(touch[i]), glm::vec4{1.0f}});
    addUi(f, canvas, atlas, at({0, 0}, {60, 60}, {320, 320}), {atlas.find("ui/stick_base"), glm::vec4{1.0f}});
    addUi(f, canvas, atlas, at({0, 0}, {160, 160}, {120, 120}), {atlas.find("ui/stick_knob"), glm::vec4{1.0f}});
    addUi(f, canvas, atlas, at({1, 1}, {-40, -220}, {60, 60}), {atlas.find("ui/coin"), glm::vec4{1.0f}});
    addText(f, canvas, at({1, 1}, {-110, -220}, {200, 60}), "1250", 44, sf::HAlign::Right, sf::VAlign::Middle);
    addText(f, canvas, at({0, 1}, {300, -120}, {500, 40}), "Collect the mission item", 30, sf::HAlign::Left, sf::VAlign::Top);
    addText(f, canvas, at({0, 1}, {300, -165}, {500, 40}), "Plant the bomb", 30, sf::HAlign::Left, sf::VAlign::Top);
    addText(f, canvas, at({0, 1}, {470, -30}, {160, 36}), "70 HP", 30, sf::HAlign::Left, sf::VAlign::Middle);
    addText(f, canvas, at({1, 1}, {-40, -150}, {200, 36}), "AUTO", 28, sf::HAlign::Right, sf::VAlign::Middle);
    f.showStats = true;
}

// Members are destroyed in reverse order, so the renderer goes while its window still exists. Keep
// the window declared first.
struct Context {
    std::unique_ptr<sf::Window> window;
    std::unique_ptr<sf::GlRenderer> renderer;
};

Context& context() {
    static Context c = [] {
        // The final 0 keeps a driver already set in the environment. This must run before the
        // window is opened.
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Context ctx;
        ctx.window = sf::Window::open({"render bench", W, H, false, true, false});
        if (ctx.window) {
            ctx.renderer = std::make_unique<sf::GlRenderer>();
            // A failed init leaves the renderer null, just as a failed window does, so callers
            // need to test only the renderer.
            if (!ctx.renderer->init()) ctx.renderer.reset();
        }
        return ctx;
    }();
    return c;
}

void BM_LevelFrame(benchmark::State& state) {
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    sf::FrameDescription frame;
    float t = 0.0f;
    const int lights = static_cast<int>(state.range(0));
    // Fills the frame once before the loop, so the first fill is not timed.
    buildLevel(frame, *c.renderer, t, lights);
    for (auto _ : state) {
        t += 0.016f;
        buildLevel(frame, *c.renderer, t, lights);
        c.renderer->render(frame, W, H);
        glFinish();  // count the GPU's work, not only the submission
    }
    state.counters["draw_calls"] = c.renderer->stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(c.renderer->stats().triangles);
    state.counters["ui_widgets"] = static_cast<double>(frame.ui.size());
    // Saved after the loop, outside the timing. Each run of this benchmark writes to the same
    // path.
    if (const char* shot = std::getenv("SF_BENCH_SCREENSHOT")) c.renderer->saveScreenshot(shot);
}
// The argument is the number of point and spot lights.
// A short run (SF_BENCH_SHORT) only shows that it renders.
BENCHMARK(BM_LevelFrame)
    ->Arg(20)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(std::getenv("SF_BENCH_SHORT") ? 0.05 : 2.0);

// The CPU side alone: filling the frame description and building the UI and effect geometry.
void BM_BuildFrameDescription(benchmark::State& state) {
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    sf::FrameDescription frame;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        buildLevel(frame, *c.renderer, t);
        // Keeps the compiler from treating the filled frame as unused work.
        benchmark::DoNotOptimize(frame.meshes.data());
    }
}
BENCHMARK(BM_BuildFrameDescription)->Unit(benchmark::kMicrosecond);

} // namespace

// The library's standard main: figures are printed, with no goals checked.
BENCHMARK_MAIN();
