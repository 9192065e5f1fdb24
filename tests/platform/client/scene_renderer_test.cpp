// The scene as the renderer gets it, and as pixels through a hidden window.
#include "platform/client/scene_renderer.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/client/register.hpp"
#include "platform/core/render_models.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/window.hpp"
#include "test_components.hpp"

namespace sf {
namespace {

void loadDrawScene(Engine& engine) {
    registerClientComponents();
    ASSERT_TRUE(test::loadDrawScene(engine));
}

// Filling needs no GL context: the renderer's atlas and ids are plain data until init.
TEST(SceneRendererFill, TakesTheSceneAsAuthored) {
    Engine engine;
    loadDrawScene(engine);
    GlRenderer gl;
    SceneRenderer scene(gl);
    scene.setViewport({320, 180});
    engine.frame(0.1f);
    scene.fill(engine);
    const FrameDescription& f = scene.frame();

    // The shown camera of highest depth, not the hidden one of depth 9.
    EXPECT_EQ(f.camera.position, glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::angle(f.camera.rotation), 0.0f, 1e-5f);
    EXPECT_EQ(f.camera.clearColor, glm::vec4(0, 0, 0, 1));
    ASSERT_EQ(f.meshes.size(), 1u);  // the hidden box is left out
    EXPECT_EQ(f.meshes[0].material.color, glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(f.meshes[0].world[3].z, 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f.sun.intensity, 1.0f);
    EXPECT_GT(f.sun.direction.z, 0.9f);
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_FLOAT_EQ(f.lights[0].spotAngle, 40.0f);
    EXPECT_FLOAT_EQ(f.lights[0].range, 8.0f);
    EXPECT_NEAR(f.lights[0].direction.y, -1.0f, 1e-5f);
    EXPECT_TRUE(f.fog.enabled);
    EXPECT_FLOAT_EQ(f.fog.start, 50.0f);
    EXPECT_EQ(f.particles.size(), 10u);

    int radial = 0, texts = 0;
    for (const UiElement& e : f.ui) {
        if (e.kind == UiKind::Text) ++texts;
        if (e.kind == UiKind::Image && e.image.fill == UiFill::Radial360) {
            ++radial;
            EXPECT_FLOAT_EQ(e.image.fillAmount, 0.25f);
        }
        EXPECT_NE(e.image.color, glm::vec4(1, 0, 1, 1)) << "the hidden panel is drawn";
    }
    EXPECT_EQ(radial, 1);
    EXPECT_EQ(texts, 1);

    for (int i = 0; i < 7; ++i) engine.frame(0.3f);  // past the particles' two-second life
    scene.fill(engine);
    EXPECT_TRUE(scene.frame().particles.empty()) << "a one-shot burst is over after its lifetime";
}

constexpr int W = 320, H = 180;

class SceneRendererPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = Window::open({"client test", W, H, false, true, false}).release();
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
        loadDrawScene(engine);
        scene = std::make_unique<SceneRenderer>(*gl);
        scene->setViewport({W, H});
        engine.addModule(scene.get());
        engine.frame(1.0f / 60);
        gl->readPixels(pixels, width, height);
    }
    void TearDown() override { engine.removeModule(scene.get()); }

    glm::ivec4 pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    template <class Pred> int count(glm::ivec4 box, Pred pred) const {
        int n = 0;
        for (int y = box.y; y < box.y + box.w; ++y)
            for (int x = box.x; x < box.x + box.z; ++x) n += pred(pixel(x, y)) ? 1 : 0;
        return n;
    }

    static Window* window;
    static GlRenderer* gl;
    Engine engine;
    std::unique_ptr<SceneRenderer> scene;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};
Window* SceneRendererPixels::window = nullptr;
GlRenderer* SceneRendererPixels::gl = nullptr;

TEST_F(SceneRendererPixels, ARedBoxAheadOfTheCameraIsRedAndHiddenThingsDrawNothing) {
    ASSERT_EQ(width, W);
    const glm::ivec4 c = pixel(W / 2, H / 2);
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 40);
    EXPECT_LT(c.b, 40);
    const auto magenta = [](glm::ivec4 p) { return p.r > 200 && p.b > 200 && p.g < 60; };
    EXPECT_EQ(count({0, 0, W, H}, magenta), 0);
}

TEST_F(SceneRendererPixels, ARadialFillCoversItsShareClockwiseFromTwelve) {
    // Radial: reference 60..540 from the bottom-left, so pixels (10, 90) to (90, 170).
    const auto blue = [](glm::ivec4 p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    const int covered = count({10, 90, 80, 80}, blue);
    EXPECT_NEAR(covered, 0.25 * 80 * 80, 0.03 * 80 * 80);
    EXPECT_TRUE(blue(pixel(70, 110)));   // the top-right quarter
    EXPECT_FALSE(blue(pixel(30, 110)));  // top-left, the sweep's last quarter
    EXPECT_FALSE(blue(pixel(70, 150)));
}

TEST_F(SceneRendererPixels, ATextDrawsInsideItsRect) {
    // Label: reference (-900, -300) to (-60, -60) from the top-right: pixels (170, 10) to (310, 50).
    const auto lit = [](glm::ivec4 p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    EXPECT_GT(count({170, 10, 140, 40}, lit), 30);
    EXPECT_EQ(count({170, 52, 140, 20}, lit), 0);
}

// HUD text on a 640x360 window is a fifth of the size its glyphs are baked at: every thin
// letter still draws (none falls between the samples), each its own lit stroke.
TEST_F(SceneRendererPixels, SmallTextDrawsEveryThinLetter) {
    FrameDescription f;
    f.camera.clearColor = {0, 0, 0, 1};
    UiElement& e = f.ui.emplace_back();
    e.kind = UiKind::Text;
    const std::string text = "l i l i l i l i l i l i l i l i";
    e.text.text = text;
    e.text.color = {1, 1, 1, 1};
    for (const float size : {9.3f, 10.0f, 12.0f}) {
        SCOPED_TRACE(size);
        e.screenRect = {10.3f, 60.6f, 300.0f, 30.0f};
        e.text.size = size;
        gl->render(f, W, H);
        gl->readPixels(pixels, width, height);
        // Strokes: runs of columns with a lit pixel in the text's band.
        int strokes = 0;
        bool inStroke = false;
        for (int x = 0; x < W; ++x) {
            bool lit = false;
            for (int y = 55; y < 95; ++y) lit = lit || pixel(x, y).r > 40;
            if (lit && !inStroke) ++strokes;
            inStroke = lit;
        }
        std::string profile;
        for (int x = 0; x < 120; ++x) { int m = 0; for (int y = 55; y < 95; ++y) m = std::max(m, pixel(x, y).r); profile += std::to_string(m / 26); }
        EXPECT_EQ(strokes, 16) << profile;
    }
}

// The held weapon draws in its own depth range: pushed into a wall that stands nearer the
// eye than the gun's muzzle, the gun still shows whole in front of it.
TEST_F(SceneRendererPixels, TheViewModelDrawsInFrontOfAWallNearerThanIt) {
    FrameDescription f;
    f.camera.position = {0, 0, 0};
    f.sun.ambient = glm::vec3{1.0f};
    auto box = [&](float z, float size, glm::vec4 color, bool viewModel) {
        MeshInstance& m = f.meshes.emplace_back();
        m.mesh = gl->primitive(Primitive::Box);
        m.world = glm::scale(glm::translate(glm::mat4{1.0f}, {0, 0, z}), glm::vec3{size});
        m.material.color = color;
        m.material.unlit = true;
        m.material.viewModel = viewModel;
    };
    box(1.0f, 0.5f, {0, 1, 0, 1}, false);   // the wall, 0.75 m ahead at its face
    box(1.5f, 0.3f, {1, 0, 0, 1}, true);    // the gun, behind the wall's face
    gl->render(f, W, H);
    gl->readPixels(pixels, width, height);
    const glm::ivec4 c = pixel(W / 2, H / 2);
    EXPECT_GT(c.r, 200) << "the wall hides the gun";
    EXPECT_LT(c.g, 60);
    const glm::ivec4 side = pixel(W / 2 + 40, H / 2);
    EXPECT_GT(side.g, 200) << "the wall around the gun";

    f.meshes[1].material.viewModel = false;  // as world geometry the wall is in front
    gl->render(f, W, H);
    gl->readPixels(pixels, width, height);
    EXPECT_GT(pixel(W / 2, H / 2).g, 200);
}

} // namespace
} // namespace sf
