// Particles from play time alone: how many live at a moment, and where they are.
#include "platform/client/particle_simulator.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"

namespace sf {
namespace {

// Checks particles as a function of settings and time: a test sets up a ParticleSystem, calls
// play, then asks ParticleSimulator for the particles at playStartTime plus an age. The age is
// passed in, so most tests run no engine frame; those on replays and muzzle flashes do, because
// they depend on state that changes between frames. Results are added to a vector the caller owns,
// and the checks read counts, positions, colours and streaks from it.
struct EmitCase {
    const char* what;
    int burst;
    float rate, duration, lifetime;
    bool loop;
    double at;
    int alive;
};

TEST(ParticleSimulator, LivingParticlesFollowBurstRateAndLifetime) {
    // With rate 20, births are 0.05 s apart. At 1.22 the emitter has stopped at 1.0 and a 0.5 s
    // life leaves those born after 0.72: 0.75, 0.80, 0.85, 0.90 and 0.95, so 5. The ages 0.76 and
    // 1.22 sit off the 0.05 grid, so rounding cannot move a birth across a limit. For the loop at
    // 2.2, the bursts of second 1 and 2 are 1.2 and 0.2 old, under the 1.5 life, while the first
    // is gone: 2 * 5 = 10.
    const EmitCase cases[] = {
        {"burst, young", 10, 0, 1, 1, false, 0.5, 10},
        {"burst, over", 10, 0, 1, 1, false, 1.5, 0},
        {"rate, while emitting", 0, 20, 1, 0.5f, false, 0.76, 9},
        {"rate, after the emitter stopped", 0, 20, 1, 0.5f, false, 1.22, 5},
        {"looping bursts overlap", 5, 0, 1, 1.5f, true, 2.2, 10},
        {"capped", 0, 10000, 1, 1, false, 0.9, ParticleSimulator::maxParticlesPerSystem},
    };
    Engine engine;
    for (const EmitCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ps = engine.createObject("Sparks")->addComponent<ParticleSystem>();
        ps->burst = c.burst;
        ps->rate = c.rate;
        ps->duration = c.duration;
        ps->lifetime = c.lifetime;
        ps->loop = c.loop;
        ps->play();
        std::vector<ParticleDesc> out;
        // The return value is the number of living particles, and with a vector that starts empty
        // it must equal the size checked next.
        EXPECT_EQ(ParticleSimulator::append(*ps, ps->playStartTime() + c.at, 0, out), c.alive);
        EXPECT_EQ(out.size(), static_cast<std::size_t>(c.alive));
    }
}

TEST(ParticleSimulator, ParticlesFlyForwardAtTheirSpeedAndFade) {
    Engine engine;
    GameObject* o = engine.createObject("Sparks");
    // An emitter away from the origin shows that its position is added to the particles; the
    // checks subtract it again.
    o->localPosition = {1, 2, 3};
    auto* ps = o->addComponent<ParticleSystem>();
    ps->burst = 20;
    ps->startSpeed = 4;
    ps->lifetime = 2;
    ps->startColor = {1, 0.5f, 0, 1};
    ps->play();
    std::vector<ParticleDesc> a, b;
    ParticleSimulator::append(*ps, ps->playStartTime() + 0.5, 0, a);
    ParticleSimulator::append(*ps, ps->playStartTime() + 0.5, 0, b);
    ASSERT_EQ(a.size(), 20u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << "the same time gives the same particles";
        const glm::vec3 d = a[i].position - glm::vec3{1, 2, 3};
        // Speed 4 for 0.5 s gives a distance of 2, whichever way the particle flies inside the
        // cone.
        EXPECT_NEAR(glm::length(d), 2.0f, 1e-4f);
        EXPECT_GT(d.z / glm::length(d), 0.9f) << "inside the cone around forward";
        // A quarter of the two-second life has passed, so alpha is 1 - 0.5 / 2 = 0.75.
        EXPECT_NEAR(a[i].color.a, 0.75f, 1e-5f);
    }
    // Particles of one burst must differ from each other, though the same query repeated gives the
    // same burst.
    EXPECT_NE(a[0].position, a[1].position);
}

// One particle straight along forward (a cone of 0 degrees), read at an age.
struct MotionCase {
    const char* what;
    float speed, gravity, drag, at;
    glm::vec3 offset;  // from the emitter, world space
};

// Offsets follow the closed forms. Without drag it is v * t - g * t * t / 2, so falling at 10 for
// 0.5 s gives -1.25. With drag k a throw covers v / k * (1 - exp(-k * t)): 4 / 2 * 0.865 = 1.73 m
// after a second instead of 4.
TEST(ParticleSimulator, ParticlesFallRiseAndSlowAsTheirSettingsSay) {
    // One factor serves both drag cases, as drag times age is 2 in each: 2 * 1.0 and 1 * 2.0.
    const float decay = std::exp(-2.0f);
    const MotionCase cases[] = {
        {"thrown, no forces", 3, 0, 0, 0.5f, {0, 0, 1.5f}},
        {"falling", 0, 10, 0, 0.5f, {0, -1.25f, 0}},
        {"thrown and falling", 4, 9.8f, 0, 1.0f, {0, -4.9f, 4}},
        {"slowed by drag", 4, 0, 2, 1.0f, {0, 0, 2 * (1 - decay)}},
        // Buoyant smoke under drag tends to rise at gravity / drag: 2 m/s here.
        {"rising against drag", 0, -2, 1, 2.0f, {0, 2 * 2.0f - 2 * (1 - decay), 0}},
    };
    Engine engine;
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = engine.createObject("Puff");
        o->localPosition = {1, 2, 3};
        auto* ps = o->addComponent<ParticleSystem>();
        ps->burst = 1;
        ps->coneAngle = 0;
        // Longer than the latest age read, 2.0, so the single particle is still alive in each
        // case.
        ps->lifetime = 5;
        ps->startSpeed = c.speed;
        ps->gravity = c.gravity;
        ps->drag = c.drag;
        ps->play();
        std::vector<ParticleDesc> out;
        ASSERT_EQ(ParticleSimulator::append(*ps, ps->playStartTime() + c.at, 0, out), 1);
        const glm::vec3 d = out[0].position - glm::vec3{1, 2, 3};
        EXPECT_NEAR(d.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(d.y, c.offset.y, 1e-3f);
        EXPECT_NEAR(d.z, c.offset.z, 1e-3f);
    }
}

TEST(ParticleSimulator, SizeColourAndStreakChangeOverALife) {
    Engine engine;
    auto* ps = engine.createObject("Sparks")->addComponent<ParticleSystem>();
    ps->burst = 8;
    ps->coneAngle = 0;
    ps->lifetime = 2;
    ps->startSize = 0.5f;
    // A factor on startSize, not a size in metres: the particle ends at 0.5 * 3 = 1.5.
    ps->endSize = 3;
    ps->startSpeed = 10;
    ps->stretch = 0.05f;
    ps->additive = true;
    ps->startColor = {1, 0.8f, 0.4f, 1};
    ps->endTint = {0.5f, 0.5f, 0.5f, 1};
    // A share of the life, not seconds: alpha rises until age 0.4 of 2. At age 0.2, a tenth of the
    // life, it is 0.1 / 0.2 = 0.5.
    ps->fadeIn = 0.2f;
    ps->play();
    struct At {
        float age, size, red, alpha;
    };
    // Half way through the life: size 0.5 * (1 + 2 * 0.5), colour 1 * (1 - 0.5 * 0.5),
    // alpha past its rise: 1 - (0.5 - 0.2) / 0.8.
    for (const At& at : {At{0.2f, 0.5f * 1.2f, 0.95f, 0.5f}, At{1.0f, 1.0f, 0.75f, 0.625f}}) {
        std::vector<ParticleDesc> out;
        ASSERT_EQ(ParticleSimulator::append(*ps, ps->playStartTime() + at.age, 0, out), 8);
        EXPECT_NEAR(out[0].size, at.size, 1e-4f);
        EXPECT_NEAR(out[0].color.r, at.red, 1e-4f);
        EXPECT_NEAR(out[0].color.a, at.alpha, 1e-4f);
        EXPECT_TRUE(out[0].additive);
        // The streak is velocity times stretch, 10 * 0.05 = 0.5, and the zero cone puts all of it
        // on z.
        EXPECT_NEAR(glm::length(out[0].streak), 0.5f, 1e-4f) << "streaks along its motion";
        EXPECT_GT(out[0].streak.z, 0.49f);
    }
}

TEST(ParticleSimulator, EveryPlayOfAPooledEffectHasItsOwnParticles) {
    Engine engine;
    auto* ps = engine.createObject("Dust")->addComponent<ParticleSystem>();
    ps->burst = 6;
    ps->lifetime = 5;
    ps->speedSpread = 0.5f;
    ps->play();
    std::vector<ParticleDesc> first, again, next;
    ParticleSimulator::append(*ps, ps->playStartTime() + 0.5, 0, first);
    ParticleSimulator::append(*ps, ps->playStartTime() + 0.5, 0, again);
    // Moves the engine's clock on, so the second play starts later than the first. Both are read
    // at age 0.5, so age cannot explain a difference.
    engine.frame(0.25f);
    ps->play();
    ParticleSimulator::append(*ps, ps->playStartTime() + 0.5, 0, next);
    ASSERT_EQ(first.size(), 6u);
    // Six, not twelve: the first play's particles would have lived 5 s, but playing again replaces
    // them.
    ASSERT_EQ(next.size(), 6u);
    EXPECT_EQ(first[0].position, again[0].position) << "the same play at the same age";
    EXPECT_NE(first[0].position, next[0].position) << "a new play throws its own way";
}

TEST(ParticleSimulator, AMuzzleFlashKeepsTheRollOfItsShot) {
    Engine engine;
    GameObject* muzzle = engine.createObject("Muzzle");
    auto* flashRenderer = muzzle->addComponent<Renderer>();
    flashRenderer->mesh = "none";
    auto* flash = muzzle->addComponent<FlashSprites>();
    flash->arms = 4;
    flash->spread = 1;  // side tongues straight out, along the star's right and up
    // A frame with zero alpha comes first, so that the next one is seen as the flash brightening.
    flashRenderer->material().setColor("_TintColor", {1, 1, 1, 0});
    engine.frame(0.016f);
    // A shot: the flash brightens with a random roll, which the weapon resets on its next update.
    flashRenderer->material().setColor("_TintColor", {1, 1, 1, 0.45f});
    muzzle->localRotation = angleAxis(30.0f, kForward);
    engine.frame(0.016f);
    // The roll is undone before the sprites are asked for, so the 30 degrees found below must have
    // been kept from the frame that ran while the flash brightened.
    muzzle->localRotation = Quat{1, 0, 0, 0};
    std::vector<ParticleDesc> out;
    const FlashSpriteIds ids{1, 2, 3};
    // Three sprites come before the four arms, 3 + 4 = 7, which is why the first arm is out[3].
    ASSERT_EQ(ParticleSimulator::appendFlash(*flash, 0.9f, {1, 0.8f, 0.5f}, ids, out), 7);
    const glm::vec3 firstArm = glm::normalize(out[3].streak);
    EXPECT_NEAR(firstArm.x, std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(firstArm.y, std::sin(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(out[1].rotation, glm::radians(30.0f), 1e-3f) << "the core star turns with it";
    for (const ParticleDesc& p : out) EXPECT_TRUE(p.additive);
    EXPECT_NEAR(out[1].color.a, 0.9f, 1e-5f);

    // Emptied because the results of the earlier call are still in it.
    out.clear();
    EXPECT_EQ(ParticleSimulator::appendFlash(*flash, 0, {1, 1, 1}, ids, out), 0) << "a faded flash draws nothing";
}

} // namespace
} // namespace sf
