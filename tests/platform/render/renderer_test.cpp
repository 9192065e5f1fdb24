#include "platform/render/gl_renderer.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/window/window.hpp"

namespace sf {
namespace {

constexpr int W = 320, H = 180;

// A hidden window with a GL context and a renderer, reused by every test of the suite.
class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without an X server, SDL's offscreen driver gives a Mesa context all the same.
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = Window::open({"render test", W, H, false, true, false}).release();
        ASSERT_NE(window, nullptr);
        renderer = new GlRenderer();
        ASSERT_TRUE(renderer->init());
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
    }
    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        frame.clear();
        frame.camera = CameraDesc{};
        frame.camera.clearColor = {0, 0, 0, 1};
        frame.sun = DirectionalLightDesc{};
    }

    void draw() {
        renderer->render(frame, W, H);
        renderer->readPixels(pixels, width, height);
    }
    glm::ivec4 pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // The pixel where a world point lands.
    glm::ivec4 pixelAt(glm::vec3 world) const {
        const glm::vec4 clip = GlRenderer::projectionMatrix(frame.camera, float(W) / float(H)) *
                               GlRenderer::viewMatrix(frame.camera) * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return pixel(static_cast<int>((ndc.x * 0.5f + 0.5f) * W), static_cast<int>((0.5f - ndc.y * 0.5f) * H));
    }
    MeshInstance box(glm::vec3 at, glm::vec4 color) const {
        MeshInstance m;
        m.mesh = renderer->primitive(Primitive::Box);
        m.world = glm::translate(glm::mat4(1.0f), at);
        m.material.color = color;
        return m;
    }

    static Window* window;
    static GlRenderer* renderer;
    FrameDescription frame;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};
Window* RendererTest::window = nullptr;
GlRenderer* RendererTest::renderer = nullptr;

TEST_F(RendererTest, SunLitTopFaceIsBrighterThanTheShadedFrontFace) {
    // Camera up and behind, pitched down (positive pitch looks down in left-handed axes).
    frame.camera.position = {0, 3, -4};
    frame.camera.rotation = glm::angleAxis(glm::radians(36.87f), glm::vec3{1, 0, 0});
    frame.sun.direction = {0, -1, 0};
    frame.sun.ambient = glm::vec3{0.2f};
    frame.meshes.push_back(box({0, 0, 0}, glm::vec4{0.8f, 0.8f, 0.8f, 1.0f}));
    draw();
    const glm::ivec4 top = pixelAt({0, 0.5f, 0}), front = pixelAt({0, 0, -0.5f});
    EXPECT_GT(top.g, 150);
    EXPECT_LT(front.g, 70);
    EXPECT_GT(front.g, 20);  // ambient still shows the shaded face
}

TEST_F(RendererTest, MaterialColoursShowOnABoxAheadOfTheCamera) {
    struct Case {
        const char* name;
        MaterialDesc material;
        glm::ivec3 min, max;  // accepted range of the centre pixel
        Primitive shape = Primitive::Box;
    };
    MaterialDesc red;
    red.color = {1, 0, 0, 1};
    MaterialDesc tinted;
    tinted.color = {0, 0, 0, 1};
    tinted.tintColor = {1, 0.5f, 0, 1};
    MaterialDesc unlit = red;
    unlit.unlit = true;
    MaterialDesc halfRed = red;
    halfRed.color.a = 0.5f;
    halfRed.transparent = true;
    halfRed.unlit = true;
    const Case cases[] = {
        {"red _Color", red, {150, 0, 0}, {255, 30, 30}},
        {"_TintColor adds on black", tinted, {240, 110, 0}, {255, 145, 20}},
        {"unlit ignores the dark", unlit, {250, 0, 0}, {255, 5, 5}},
        {"transparent quad blends with the blue behind", halfRed, {120, 0, 120}, {135, 5, 135}, Primitive::Quad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.clear();
        frame.camera.clearColor = {0, 0, 1, 1};
        frame.camera.position = {0, 0, -3};
        frame.sun.direction = {0, 0, 1};  // straight onto the front face
        frame.sun.ambient = glm::vec3{0.0f};
        if (c.material.unlit) frame.sun.intensity = 0.0f;
        MeshInstance m = box({0, 0, 0}, {});
        m.mesh = renderer->primitive(c.shape);
        m.material = c.material;
        frame.meshes.push_back(m);
        draw();
        const glm::ivec4 p = pixel(W / 2, H / 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(p[i], c.min[i]) << "channel " << i;
            EXPECT_LE(p[i], c.max[i]) << "channel " << i;
        }
        frame.sun = DirectionalLightDesc{};
    }
}

// The lit look: the sun's shadow map darkens the ground under a box, the sky fills what
// no mesh covers, and a generated surface shows detail where the flat look shows one colour.
TEST_F(RendererTest, LitLookShadowsTheGroundUnderABoxAndDrawsTheSky) {
    frame.look.enabled = true;
    frame.look.skyZenith = {0.1f, 0.3f, 0.9f};
    frame.look.skyHorizon = {0.1f, 0.3f, 0.9f};
    frame.look.cloudCover = 0.0f;
    frame.camera.position = {0, 4, -8};
    frame.camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3{1, 0, 0});
    frame.sun.direction = {0, -1, 0.0001f};
    frame.sun.intensity = 2.0f;
    frame.sun.ambient = glm::vec3{0.15f};
    MeshInstance ground;
    ground.mesh = renderer->primitive(Primitive::Plane);
    ground.world = glm::scale(glm::mat4(1.0f), glm::vec3{2.0f});
    ground.material.color = glm::vec4{0.7f, 0.7f, 0.7f, 1.0f};
    frame.meshes.push_back(ground);
    MeshInstance roof = box({0, 2.0f, 0}, glm::vec4{0.7f, 0.7f, 0.7f, 1.0f});
    roof.world = glm::scale(roof.world, {2.0f, 0.2f, 2.0f});
    frame.meshes.push_back(roof);
    draw();
    const glm::ivec4 shaded = pixelAt({0, 0, 0}), lit = pixelAt({4, 0, 0});
    EXPECT_GT(lit.g, shaded.g + 60) << "lit " << lit.g << ", under the box " << shaded.g;
    // Above the horizon: the sky's blue, not the clear colour (black).
    const glm::ivec4 sky = pixel(W / 2, 4);
    EXPECT_GT(sky.b, 200);
    EXPECT_LT(sky.r, 60);

    // The flat look has no shadow: the same ground reads alike under the box and beside it.
    frame.look.enabled = false;
    draw();
    EXPECT_NEAR(pixelAt({0, 0, 0}).g, pixelAt({4, 0, 0}).g, 6);
}

// Under ambient light alone the floor at a wall's foot reads as the open floor does, until
// the wall's baked ambient volume is drawn with: then the foot is darker and the open floor
// stays as it was.
TEST_F(RendererTest, AmbientVolumeDarkensTheFloorAtAWallsFootOnly) {
    frame.look.enabled = true;
    frame.look.cloudCover = 0.0f;
    frame.look.groundAmbient = glm::vec3{0.2f};
    frame.camera.position = {0, 5, -7};
    frame.camera.rotation = glm::angleAxis(glm::radians(35.0f), glm::vec3{1, 0, 0});
    frame.sun.intensity = 0.0f;
    frame.sun.ambient = glm::vec3{0.6f};
    MeshInstance ground;
    ground.mesh = renderer->primitive(Primitive::Plane);
    ground.world = glm::scale(glm::mat4(1.0f), glm::vec3{3.0f});
    ground.material.color = glm::vec4{0.7f, 0.7f, 0.7f, 1.0f};
    frame.meshes.push_back(ground);
    MeshInstance wall = box({0, 1.5f, 2.15f}, glm::vec4{0.7f, 0.7f, 0.7f, 1.0f});
    wall.world = glm::scale(wall.world, {8.0f, 3.0f, 0.3f});
    frame.meshes.push_back(wall);
    const glm::vec3 foot{0, 0, 1.75f}, open{0, 0, -3.5f};

    draw();
    const glm::ivec4 footBefore = pixelAt(foot), openBefore = pixelAt(open);
    EXPECT_NEAR(footBefore.g, openBefore.g, 4);

    AmbientBox floorBox, wallBox;
    floorBox.center = {0, -0.5f, 0};
    floorBox.half = {15, 0.5f, 15};
    wallBox.center = {0, 1.5f, 2.15f};
    wallBox.half = {4, 1.5f, 0.15f};
    renderer->setAmbientVolume(bakeAmbientVolume({floorBox, wallBox}, AmbientBakeSettings{}, 1));
    draw();
    const glm::ivec4 footAfter = pixelAt(foot), openAfter = pixelAt(open);
    renderer->setAmbientVolume({});
    EXPECT_LT(footAfter.g, openAfter.g - 15) << "foot " << footAfter.g << ", open " << openAfter.g;
    EXPECT_NEAR(openAfter.g, openBefore.g, 3);
    EXPECT_GT(footAfter.g, 10) << "darker, not black";
}

// Shadow quality: off draws the ground under the box as lit as beside it; the low map
// still shadows it.
TEST_F(RendererTest, ShadowQualityOffDrawsNoSunShadowAndLowStillDoes) {
    frame.look.enabled = true;
    frame.look.cloudCover = 0.0f;
    frame.camera.position = {0, 4, -8};
    frame.camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3{1, 0, 0});
    frame.sun.direction = {0, -1, 0.0001f};
    frame.sun.intensity = 2.0f;
    frame.sun.ambient = glm::vec3{0.15f};
    MeshInstance ground;
    ground.mesh = renderer->primitive(Primitive::Plane);
    ground.world = glm::scale(glm::mat4(1.0f), glm::vec3{2.0f});
    ground.material.color = glm::vec4{0.7f, 0.7f, 0.7f, 1.0f};
    frame.meshes.push_back(ground);
    MeshInstance roof = box({0, 2.0f, 0}, glm::vec4{0.7f, 0.7f, 0.7f, 1.0f});
    roof.world = glm::scale(roof.world, {2.0f, 0.2f, 2.0f});
    frame.meshes.push_back(roof);
    const struct { int side; bool shadowed; } cases[] = {{0, false}, {1024, true}, {2048, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        renderer->setShadowMapSize(c.side);
        draw();
        const int shaded = pixelAt({0, 0, 0}).g, lit = pixelAt({4, 0, 0}).g;
        if (c.shadowed) EXPECT_GT(lit, shaded + 60) << "lit " << lit << ", under the box " << shaded;
        else EXPECT_NEAR(lit, shaded, 8);
    }
}

// The shadow follows its caster from frame to frame, and a caster out of the camera's view
// (high above it) still shadows the ground the camera sees.
TEST_F(RendererTest, SunShadowFollowsAMovedCasterAndOneOutOfViewWhileStillOnesStay) {
    frame.look.enabled = true;
    frame.look.cloudCover = 0.0f;
    frame.camera.position = {0, 4, -8};
    frame.camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3{1, 0, 0});
    frame.sun.direction = {0, -1, 0.0001f};
    frame.sun.intensity = 2.0f;
    frame.sun.ambient = glm::vec3{0.15f};
    renderer->setShadowMapSize(2048);
    MeshInstance ground;
    ground.mesh = renderer->primitive(Primitive::Plane);
    ground.world = glm::scale(glm::mat4(1.0f), glm::vec3{2.0f});
    ground.material.color = glm::vec4{0.7f, 0.7f, 0.7f, 1.0f};
    // Two more roofs of the same mesh stand still throughout, one listed before the moving
    // roof and one after: their shadows stay while it moves, is moved again, stops and leaves.
    const glm::vec3 stillRoofs[2] = {{-4, 2, 0}, {-4, 2, 2.5f}};
    const struct { glm::vec3 caster; glm::vec3 shadowed, clear; } steps[] = {
        {{0, 2, 0}, {0, 0, 0}, {4, 0, 0}},
        {{4, 2, 0}, {4, 0, 0}, {0, 0, 0}},  // moved: yesterday's shadow must not stay
        {{1.5f, 2, 0}, {1.5f, 0, 0}, {4, 0, 0}},  // moved again
        {{1.5f, 2, 0}, {1.5f, 0, 0}, {4, 0, 0}},  // unchanged frame
        {{4, 2, 0}, {4, 0, 0}, {1.5f, 0, 0}},  // moves after standing
        {{4, 2, 0}, {4, 0, 0}, {0, 0, 0}},  // unchanged frame
        {{0, 12, 0}, {0, 0, 0}, {4, 0, 0}},  // above the top of the view
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.caster.x + step.caster.y * 10);
        frame.meshes.clear();
        frame.meshes.push_back(ground);
        for (const glm::vec3& at : {stillRoofs[0], step.caster, stillRoofs[1]}) {
            MeshInstance roof = box(at, glm::vec4{0.7f, 0.7f, 0.7f, 1.0f});
            roof.world = glm::scale(roof.world, {2.0f, 0.2f, 2.0f});
            frame.meshes.push_back(roof);
        }
        draw();
        const int shaded = pixelAt(step.shadowed).g, lit = pixelAt(step.clear).g;
        EXPECT_GT(lit, shaded + 60) << "lit " << lit << ", in the shadow " << shaded;
        for (const glm::vec3& roof : stillRoofs) {
            const int still = pixelAt({roof.x, 0, roof.z}).g;
            EXPECT_GT(lit, still + 60) << "lit " << lit << ", in the shadow of the still roof at z " << roof.z << ": " << still;
        }
    }
}

// The render scale draws the world into a smaller target scaled up to the viewport: its
// edges soften into in-between colours, while the UI over it stays at full size and sharp.
TEST_F(RendererTest, RenderScaleDrawsTheWorldSmallerAndScalesItUp) {
    frame.camera.position = {0, 0, -5};
    MeshInstance wall = box({-1.53f, 0, 0}, glm::vec4{1, 1, 1, 1});
    wall.material.unlit = true;
    wall.world = glm::scale(wall.world, {3.0f, 3.0f, 0.2f});
    frame.meshes.push_back(wall);
    // A white bar of the UI with a sharp edge on the right half.
    UiElement& bar = frame.ui.emplace_back();
    bar.kind = UiKind::Image;
    bar.screenRect = {200.0f, 20.0f, 60.0f, 140.0f};
    bar.image.color = {1, 1, 1, 1};
    // Pixels neither background nor white along the rows of one area.
    const auto blurred = [&](int x0, int x1) {
        int n = 0;
        for (int y = 40; y < 140; ++y)
            for (int x = x0; x < x1; ++x) {
                const int v = pixel(x, y).r;
                n += v > 40 && v < 215 ? 1 : 0;
            }
        return n;
    };
    const struct { float scale; glm::ivec2 target; bool soft; } cases[] = {
        {1.0f, {W, H}, false}, {0.5f, {W / 2, H / 2}, true}, {0.75f, {240, 135}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        renderer->setRenderScale(c.scale);
        draw();
        EXPECT_EQ(renderer->sceneTargetSize(), c.target);
        ASSERT_EQ(width, W) << "the picture is the viewport's size";
        const int edge = blurred(100, 200);  // the wall's right edge, about x = 160
        if (c.soft) EXPECT_GE(edge, 60) << "in-between pixels along the edge";
        else EXPECT_LE(edge, 10);
        EXPECT_LE(blurred(200, 320), 10) << "the UI stays sharp";
        EXPECT_GT(pixel(230, 90).r, 250);
    }
    renderer->setRenderScale(1.0f);
}

TEST_F(RendererTest, GeneratedSurfaceShowsDetailAroundTheMaterialColour) {
    frame.look.enabled = true;
    frame.look.cloudCover = 0.0f;
    frame.camera.position = {0, 0, -2.5f};
    frame.sun.direction = {0.2f, -0.3f, 1};
    frame.sun.ambient = glm::vec3{0.3f};
    MeshInstance wall = box({0, 0, 0}, glm::vec4{0.55f, 0.3f, 0.24f, 1.0f});
    wall.world = glm::scale(wall.world, {3.0f, 3.0f, 0.2f});
    const auto spread = [&](std::uint32_t surface, double& mean) {
        frame.meshes.clear();
        wall.material.surface = surface;
        frame.meshes.push_back(wall);
        draw();
        double sum = 0, sum2 = 0;
        int n = 0;
        for (int y = H / 4; y < 3 * H / 4; ++y)
            for (int x = W / 4; x < 3 * W / 4; ++x) {
                const double g = pixel(x, y).r;
                sum += g;
                sum2 += g * g;
                ++n;
            }
        mean = sum / n;
        return std::sqrt(std::max(sum2 / n - mean * mean, 0.0));
    };
    double flatMean = 0, brickMean = 0;
    const double flat = spread(0, flatMean);
    const double brick = spread(SurfaceTextures::find("brick"), brickMean);
    EXPECT_LT(flat, 3.0);
    EXPECT_GT(brick, 8.0) << "bricks and mortar should vary";
    // The material's colour stays the surface's average.
    EXPECT_NEAR(brickMean, flatMean, 25.0);
}

TEST_F(RendererTest, PointAndSpotLightsReachOnlyWithinRangeAndCone) {
    frame.camera.position = {0, 8, 0};
    frame.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3{1, 0, 0});  // straight down
    frame.sun.intensity = 0.0f;
    frame.sun.ambient = glm::vec3{0.0f};
    MeshInstance floor;
    floor.mesh = renderer->primitive(Primitive::Plane);
    frame.meshes.push_back(floor);
    frame.lights.push_back({{-3, 1, 0}, {0, -1, 0}, {1, 1, 1}, 2.0f, 3.0f, 0.0f});   // point
    frame.lights.push_back({{3, 2, 0}, {0, -1, 0}, {1, 1, 1}, 2.0f, 6.0f, 40.0f});   // spot, narrow
    draw();
    EXPECT_GT(pixelAt({-3, 0, 0}).r, 150);  // under the point light
    EXPECT_LT(pixelAt({-3, 0, 3.5f}).r, 5);  // beyond its range
    EXPECT_GT(pixelAt({3, 0, 0}).r, 150);   // inside the spot's cone
    EXPECT_LT(pixelAt({3, 0, 2.5f}).r, 5);   // outside it, though in range
}

TEST_F(RendererTest, RadialFillCoversItsShareOfTheRectOnScreen) {
    UiElement e;
    e.kind = UiKind::Image;
    e.screenRect = {100, 40, 100, 100};
    e.image = {0, glm::vec4{1.0f}, UiFill::Radial360, 0.25f};
    frame.ui.push_back(e);
    draw();
    int inside = 0, wrongQuadrant = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool lit = pixel(x, y).r > 127;
            const bool inRect = x >= 100 && x < 200 && y >= 40 && y < 140;
            if (!lit) continue;
            if (!inRect) ++outside;
            else if (x >= 150 && y < 90) ++inside;
            else ++wrongQuadrant;
        }
    EXPECT_NEAR(inside, 2500, 120);
    EXPECT_LT(wrongQuadrant, 60);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, TextDrawsInsideItsRectOnly) {
    UiElement e;
    e.kind = UiKind::Text;
    e.screenRect = {20, 20, 200, 60};
    e.text = {"Sablefront\n30 / 90", 24.0f, glm::vec4{1.0f}, HAlign::Left, VAlign::Top};
    frame.ui.push_back(e);
    draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (pixel(x, y).r > 100) (x >= 20 && x < 220 && y >= 20 && y < 80 ? inside : outside)++;
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, InstancesOfOneMeshAndStateShareADrawCall) {
    for (int i = 0; i < 100; ++i) frame.meshes.push_back(box({float(i % 10), 0, float(10 + i / 10)}, {float(i % 2), 0.5f, 0.5f, 1}));
    draw();
    EXPECT_EQ(renderer->stats().drawCalls, 1u);
    EXPECT_EQ(renderer->stats().triangles, 1200u);

    MeshInstance sphere = box({0, 2, 12}, glm::vec4{1.0f});
    sphere.mesh = renderer->primitive(Primitive::Sphere);
    frame.meshes.push_back(sphere);
    MeshInstance glass = box({0, 3, 12}, {1, 1, 1, 0.3f});
    glass.material.transparent = true;
    frame.meshes.insert(frame.meshes.begin() + 50, glass);
    draw();
    EXPECT_EQ(renderer->stats().drawCalls, 3u);  // boxes, sphere, the transparent box
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheFrame) {
    frame.camera.clearColor = {0.2f, 0.4f, 0.6f, 1};
    frame.showStats = true;
    draw();
    const std::string path = (std::filesystem::temp_directory_path() / "sf_render_test_shot.png").string();
    ASSERT_TRUE(renderer->saveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(path);
}

} // namespace
} // namespace sf

namespace sf {
namespace {

// The phone target: the same shaders under GLSL ES 3.00 in an OpenGL ES 3.0 context.
TEST(RendererGles, ShadersBuildAndDrawUnderOpenGlEs3) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config{"render test es", W, H, false, true, false};
    config.gles = true;
    auto window = Window::open(config);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(epoxy_is_desktop_gl());
    GlRenderer renderer;
    RendererSettings settings;
    settings.glsl = GlslTarget::Es300;
    ASSERT_TRUE(renderer.init(settings));
    FrameDescription frame;
    frame.camera.position = {0, 0, -3};
    frame.sun.direction = {0, 0, 1};
    MeshInstance m;
    m.mesh = renderer.primitive(Primitive::Box);
    m.material.color = {1, 0, 0, 1};
    frame.meshes.push_back(m);
    renderer.render(frame, W, H);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    renderer.readPixels(rgba, w, h);
    const std::size_t centre = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 4;
    EXPECT_GT(rgba[centre], 150);
    EXPECT_LT(rgba[centre + 1], 30);
}

} // namespace
} // namespace sf
