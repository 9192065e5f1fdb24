// The game's effects as a player sees them, drawn by the real renderer into a hidden window
// over a small yard (fixtures/effects.json): a metal plate and a concrete block before the
// camera, a concrete floor, the game's own impact and explosion effects in the level's pool.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "app/game_modules.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/prop_parts.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "tests/support/hidden_renderer.hpp"

namespace sf {
namespace {

constexpr int W = 480, H = 270;
constexpr float dt = 1.0f / 60;

// Its surfaces are generated afresh, not read from the cache.
test::HiddenRenderer& gl() {
    static test::HiddenRenderer g = test::HiddenRenderer::open("effects", W, H, RendererSettings{});
    return g;
}

struct Picture {
    std::vector<std::uint8_t> rgba;
    glm::ivec3 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

float luma(glm::ivec3 c) { return 0.3f * static_cast<float>(c.r) + 0.59f * static_cast<float>(c.g) + 0.11f * static_cast<float>(c.b); }

// A square of pixels around a point of the picture.
struct Region {
    int x0, y0, x1, y1;
    template <class F> int count(F f) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(W, x1); ++x) n += f(x, y) ? 1 : 0;
        return n;
    }
    glm::vec3 mean(const Picture& p) const {
        glm::vec3 s{0.0f};
        const int n = count([&](int x, int y) {
            s += glm::vec3(p.at(x, y));
            return true;
        });
        return s / static_cast<float>(std::max(n, 1));
    }
};

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gl().renderer, nullptr) << "no GL context";
        registerGameComponents();
        registerClientComponents();
        engine.screenWidth = W;
        engine.screenHeight = H;
        services = std::make_unique<GameServices>(engine, prefs, true);  // the synthesised sounds
        ASSERT_TRUE(engine.loadSceneFile(std::string(SF_APP_FIXTURES) + "/effects.json"));
        engine.activatePendingScene();
        scene = std::make_unique<SceneRenderer>(*gl().renderer);
        scene->setViewport({W, H});
        engine.frame(dt);
    }

    void TearDown() override {
        scene.reset();
        services.reset();
    }

    // The picture now; SF_SCREENSHOT_DIR=<dir> also writes it there as <test>_<name>.png.
    Picture draw(const char* name) {
        Picture p;
        scene->render(engine);
        int w = 0, h = 0;
        gl().renderer->readPixels(p.rgba, w, h);
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        if (const char* dir = std::getenv("SF_SCREENSHOT_DIR"); dir != nullptr && p.rgba.size() == static_cast<std::size_t>(W * H * 4)) {
            const std::string file = std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name + ".png";
            stbi_write_png(file.c_str(), W, H, 4, p.rgba.data(), W * 4);
        }
        return p;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
    // Where a world point shows, for the fixture's camera at (0, 1.5, 0) looking along +Z.
    static glm::ivec2 project(glm::vec3 p) {
        const float t = std::tan(glm::radians(30.0f));
        const float x = p.x / (p.z * t * (static_cast<float>(W) / H)), y = (p.y - 1.5f) / (p.z * t);
        return {static_cast<int>((x + 1) * 0.5f * W), static_cast<int>((1 - y) * 0.5f * H)};
    }
    static Region around(glm::vec3 p, int half) {
        const glm::ivec2 c = project(p);
        return {c.x - half, c.y - half, c.x + half, c.y + half};
    }
    Collider* collider(const char* name) {
        GameObject* o = engine.scene().find(name);
        return o != nullptr ? o->getComponent<Collider>() : nullptr;
    }

    Engine engine;
    MemoryPreferenceStore prefs;
    std::unique_ptr<GameServices> services;
    std::unique_ptr<SceneRenderer> scene;
};

// Bright and warm: a spark or a flame, not a lit wall or a dust cloud.
bool fiery(glm::ivec3 c) { return c.r > 190 && c.g > 110 && c.r - c.b > 60; }
// A grey that is neither of those.
bool grey(glm::ivec3 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30; }

TEST_F(Effects, AHitOnMetalThrowsBrightSparksAndOnConcreteOrSnowAPaleDustCloud) {
    struct Case {
        const char* target;
        glm::vec3 point;
        bool sparks;
        float dustAtLeast;  // luma of the cloud's pixels
    };
    // The fixture's effects have no dirt impact: snow puffs only come by way of the snow impact.
    const Case cases[] = {{"MetalPlate", {-1.2f, 1.5f, 4.9f}, true, 0},
                          {"ConcreteBlock", {1.2f, 1.5f, 4.9f}, false, 90},
                          {"SnowBank", {-2.6f, 1.5f, 4.9f}, false, 160}};
    ImpactEffects* effects = ImpactEffects::of(engine);
    ASSERT_NE(effects, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Collider* target = collider(c.target);
        ASSERT_NE(target, nullptr);
        const Picture before = draw("before");
        ASSERT_NE(effects->SpawnImpact(target, c.point, false, false, {0, 0, -1}), nullptr);
        run(3);
        const Picture early = draw("early");
        run(6);
        const Picture later = draw("later");
        run(90);  // the effect is over before the next case

        const Region r = around(c.point, 60);
        const int sparks = r.count([&](int x, int y) { return fiery(early.at(x, y)) && !fiery(before.at(x, y)); });
        // Dust: pixels that turned a lighter grey, where they were the dark backdrop or the block.
        const int dust = r.count([&](int x, int y) {
            const glm::ivec3 now = later.at(x, y);
            return grey(now) && !fiery(now) && luma(now) > luma(before.at(x, y)) + 20 && luma(now) >= c.dustAtLeast;
        });
        if (c.sparks) {
            EXPECT_GE(sparks, 8) << "sparks fly off the metal";
            EXPECT_LT(dust, 100) << "metal throws little dust";
        } else {
            EXPECT_EQ(sparks, 0) << "no sparks off a soft surface";
            EXPECT_GE(dust, 150) << "a dust cloud rises off it";
        }
    }
}

TEST_F(Effects, AnExplosionLightsAndColoursItsPlaceAndFadesAway) {
    const glm::vec3 centre{0.0f, 0.4f, 10.0f};
    const Region fireball = around(centre + glm::vec3{0, 0.6f, 0}, 25);
    // Floor to the side of the blast, where no flame reaches: only its light.
    const Region floor = around({4.0f, 0.0f, 8.5f}, 6);
    const Picture before = draw("before");
    ASSERT_NE(spawnPropBlast(engine, 2, centre), nullptr);
    run(4);
    const Picture blast = draw("blast");
    run(420);  // past the smoke's life
    const Picture after = draw("after");

    const glm::vec3 b = fireball.mean(before), x = fireball.mean(blast), a = fireball.mean(after);
    EXPECT_GT(luma(glm::ivec3(x)), luma(glm::ivec3(b)) + 60) << "the fireball brightens its place";
    EXPECT_GT(fireball.count([&](int px, int py) { return fiery(blast.at(px, py)) && !fiery(before.at(px, py)); }), 500)
        << "in fire's colours";
    EXPECT_GT(luma(glm::ivec3(floor.mean(blast))), luma(glm::ivec3(floor.mean(before))) + 8) << "the flash lights the floor around";
    EXPECT_NEAR(luma(glm::ivec3(a)), luma(glm::ivec3(b)), 4.0f) << "and all of it is gone after its time";
    EXPECT_NEAR(luma(glm::ivec3(floor.mean(after))), luma(glm::ivec3(floor.mean(before))), 2.0f);
}

TEST_F(Effects, SmokeOfAnExplosionRisesAndIsGoneAfterItsTime) {
    const glm::vec3 centre{0.0f, 0.4f, 10.0f};
    const Picture before = draw("before");
    ASSERT_NE(spawnPropBlast(engine, 2, centre), nullptr);
    // Where the smoke is, seconds after the blast: grey pixels over the blast that were not
    // there before it, and the highest of them.
    auto smokeRows = [&](const Picture& p) {
        int top = H, covered = 0;
        const Region column{project(centre).x - 60, 0, project(centre).x + 60, project(centre).y};
        column.count([&](int x, int y) {
            const glm::ivec3 c = p.at(x, y);
            if (grey(c) && std::abs(luma(c) - luma(before.at(x, y))) > 10) {
                top = std::min(top, y);
                ++covered;
            }
            return false;
        });
        return std::pair{top, covered};
    };
    run(60);
    const auto [topEarly, coverEarly] = smokeRows(draw("early"));
    run(120);
    const auto [topLate, coverLate] = smokeRows(draw("late"));
    run(150);
    const auto [topGone, coverGone] = smokeRows(draw("gone"));
    EXPECT_GT(coverEarly, 500) << "a smoke cloud stands over the blast";
    EXPECT_LT(topLate, topEarly - 10) << "the column rises";
    EXPECT_GT(coverLate, 500);
    EXPECT_LT(coverGone, 20) << "and is gone after its time";
}

TEST_F(Effects, ABulletMarkStaysAWhileThenFadesAway) {
    ImpactEffects* effects = ImpactEffects::of(engine);
    ASSERT_NE(effects, nullptr);
    RaycastHit hit;
    hit.point = {1.2f, 1.5f, 4.9f};
    hit.normal = {0, 0, -1};
    hit.collider = collider("ConcreteBlock");
    ASSERT_NE(hit.collider, nullptr);
    const Region mark = around(hit.point, 1);
    const float wall = luma(glm::ivec3(mark.mean(draw("before"))));
    ASSERT_NE(effects->PlaceBulletMark(hit, false), nullptr);
    auto darker = [&] { return wall - luma(glm::ivec3(mark.mean(draw("mark")))); };
    // The concrete mark holds for 12 s and then fades over 3 s.
    run(60);
    const float fresh = darker();
    EXPECT_GT(fresh, 40.0f) << "a dark hole on the grey block";
    run(10 * 60);
    EXPECT_NEAR(darker(), fresh, 0.1f * fresh) << "eleven seconds on it is still there";
    run(150);
    const float fading = darker();
    EXPECT_GT(fading, 0.25f * fresh) << "half way through its fade";
    EXPECT_LT(fading, 0.75f * fresh);
    run(120);
    EXPECT_NEAR(darker(), 0.0f, 2.0f) << "and gone after it";
}

} // namespace
} // namespace sf
