// The player's HUD settings as drawn: the colour-blind palette recolours the markers, the
// HUD scale grows the HUD's widgets about their anchors (and leaves the screens stretched
// over the canvas alone), the text size grows the letters, and captions name a sound and
// the side it came from.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "platform/client/captions.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/window.hpp"
#include "test_components.hpp"

namespace sf {
namespace {

constexpr int W = 320, H = 180;

class HudSettings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = Window::open({"hud settings", W, H, false, true, false}).release();
        ASSERT_NE(window, nullptr);
        gl = new GlRenderer();
        ASSERT_TRUE(gl->init());
    }
    static void TearDownTestSuite() {
        delete gl;
        delete window;
    }
    void SetUp() override {
        ASSERT_NE(gl, nullptr);
        registerClientComponents();
        ASSERT_TRUE(engine.loadSceneFile(test::fixture("hud_settings.json")));
        engine.activatePendingScene();
        engine.provide<PlaySettings>(&play);
        engine.provide<SoundObserver>(&captions);
        scene = std::make_unique<SceneRenderer>(*gl);
        scene->setViewport({W, H});
        scene->setCaptions(&captions);
    }
    void TearDown() override {
        engine.provide<PlaySettings>(nullptr);
        engine.provide<SoundObserver>(nullptr);
    }
    void draw() {
        engine.frame(1.0f / 60);
        scene->render(engine);
        gl->readPixels(pixels, width, height);
    }
    glm::ivec4 pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    template <class Pred> int count(glm::ivec4 box, Pred pred) const {
        int n = 0;
        for (int y = box.y; y < box.y + box.w; ++y)
            for (int x = box.x; x < box.x + box.z; ++x) n += pred(pixel(x, y)) ? 1 : 0;
        return n;
    }
    // The rows of the screen's bottom part with lit text pixels, as the text's drawn height.
    int textHeight() const {
        int rows = 0;
        for (int y = 120; y < H; ++y) {
            bool lit = false;
            for (int x = 40; x < 280 && !lit; ++x) lit = pixel(x, y).r > 128 && pixel(x, y).g > 128 && pixel(x, y).b > 128;
            rows += lit ? 1 : 0;
        }
        return rows;
    }
    static bool white(glm::ivec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    AudioSource& source(const char* path) { return *engine.scene().find(path)->getComponent<AudioSource>(); }
    AudioClip& clip(const char* name) {
        AudioClip& c = clips.emplace_back();
        c.name = name;
        c.samples.assign(4410, 0.0f);
        return c;
    }

    static Window* window;
    static GlRenderer* gl;
    Engine engine;
    PlaySettings play;
    Captions captions{engine};
    std::unique_ptr<SceneRenderer> scene;
    std::vector<std::uint8_t> pixels;
    std::deque<AudioClip> clips;
    int width = 0, height = 0;
};
Window* HudSettings::window = nullptr;
GlRenderer* HudSettings::gl = nullptr;

TEST_F(HudSettings, TheColourBlindPaletteTurnsRedAndGreenMarkersIntoOrangeAndBlue) {
    draw();
    const glm::ivec4 red = pixel(80, 90), green = pixel(240, 90), grey = pixel(160, 90);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 80);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 80);

    play.colourBlind = true;
    draw();
    const glm::ivec4 warm = pixel(80, 90), cool = pixel(240, 90);
    // The red marker: an orange, lighter than before; the green one: a blue, darker.
    EXPECT_GT(warm.r, 200);
    EXPECT_GT(warm.g, 130);
    EXPECT_LT(warm.b, 60);
    EXPECT_GT(cool.b, 200);
    EXPECT_LT(cool.g, 120);
    EXPECT_LT(cool.r, 60);
    // Told apart by lightness, not hue alone.
    const auto light = [](glm::ivec4 p) { return 0.3 * p.r + 0.59 * p.g + 0.11 * p.b; };
    EXPECT_GT(light(warm) - light(cool), 80.0);
    EXPECT_EQ(pixel(160, 90), grey) << "a grey means nothing red or green and stays";
}

TEST_F(HudSettings, HudScaleGrowsTheHudAboutItsAnchorsAndLeavesStretchedScreensAlone) {
    // Corner: reference (40, 40)-(240, 240) from the top-left: pixels 6.7..40 at 1/6 scale.
    const struct { float scale; int side; } cases[] = {{1.0f, 33}, {1.5f, 50}, {0.75f, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        play.hudScale = c.scale;
        draw();
        // The corner's white square, pinned to the top-left: its side grows with the scale.
        int side = 0;
        for (int x = 0; x < 100; ++x) side += white(pixel(x, 20 * c.side / 33)) ? 1 : 0;
        EXPECT_NEAR(side, c.side, 2);
        EXPECT_TRUE(white(pixel(static_cast<int>(6.67f * c.scale) + 2, static_cast<int>(6.67f * c.scale) + 2)));
        // The stretched screen in the top-right keeps its 20x13 pixels.
        const auto blue = [](glm::ivec4 p) { return p.b > 200 && p.r < 60 && p.g < 60; };
        EXPECT_NEAR(count({280, 0, 40, 40}, blue), 20 * 13, 25);
    }
}

TEST_F(HudSettings, TextSizeGrowsTheLetters) {
    play.hudScale = 1.0f;
    draw();
    const int normal = textHeight();
    EXPECT_GT(normal, 4);
    play.textSize = 1.5f;
    draw();
    EXPECT_NEAR(textHeight(), normal * 1.5, 2.0);
}

TEST_F(HudSettings, CaptionsNameTheSoundAndTheSideItCameFrom) {
    const auto shown = [&](const char* text) {
        scene->fill(engine);
        for (const UiElement& e : scene->frame().ui)
            if (e.kind == UiKind::Text && e.text.text == text) return true;
        return false;
    };
    draw();
    const auto lit = [](glm::ivec4 p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    const int before = count({100, 100, 120, 45}, lit);
    source("Shooter").playOneShot(&clip("sfx/shot_ak47"));
    EXPECT_FALSE(shown("GUNFIRE - RIGHT")) << "captions are off by default";

    play.captions = true;
    source("Shooter").playOneShot(&clip("sfx/shot_ak47"));
    source("Walker").playOneShot(&clip("sfx/step_concrete"));
    source("Player/Camera/Gun").playOneShot(&clip("sfx/shot_m4"));  // the player's own
    source("Faraway").playOneShot(&clip("sfx/shot_sniper"));         // too far to matter
    source("Shooter").playOneShot(&clip("sfx/reload"));              // not one that matters
    EXPECT_TRUE(shown("GUNFIRE - RIGHT"));
    EXPECT_TRUE(shown("FOOTSTEPS - BEHIND"));
    EXPECT_FALSE(shown("GUNFIRE - AHEAD"));
    EXPECT_FALSE(shown("GUNFIRE - LEFT"));
    int live = 0;
    for (const auto& e : captions.entries()) live += e.until >= engine.time().unscaledTime ? 1 : 0;
    EXPECT_EQ(live, 2);

    // Drawn: white letters on a dark band over the lower middle of the screen.
    draw();
    EXPECT_GT(count({100, 100, 120, 45}, lit), before + 20);
    if (const char* dir = std::getenv("SF_SCREENSHOT_DIR")) gl->saveScreenshot(std::string(dir) + "/captions.png");

    // They go after a few seconds.
    for (int i = 0; i < 200; ++i) engine.frame(1.0f / 60);
    EXPECT_FALSE(shown("GUNFIRE - RIGHT"));
}

} // namespace
} // namespace sf
