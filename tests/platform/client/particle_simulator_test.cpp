// Particles from play time alone: how many live at a moment, and where they are.
#include "platform/client/particle_simulator.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"

namespace sf {
namespace {

struct EmitCase {
    const char* what;
    int burst;
    float rate, duration, lifetime;
    bool loop;
    double at;
    int alive;
};

TEST(ParticleSimulator, LivingParticlesFollowBurstRateAndLifetime) {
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
        EXPECT_EQ(ParticleSimulator::append(*ps, ps->playStartTime() + c.at, 0, out), c.alive);
        EXPECT_EQ(out.size(), static_cast<std::size_t>(c.alive));
    }
}

TEST(ParticleSimulator, ParticlesFlyForwardAtTheirSpeedAndFade) {
    Engine engine;
    GameObject* o = engine.createObject("Sparks");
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
        EXPECT_NEAR(glm::length(d), 2.0f, 1e-4f);
        EXPECT_GT(d.z / glm::length(d), 0.9f) << "inside the cone around forward";
        EXPECT_NEAR(a[i].color.a, 0.75f, 1e-5f);
    }
    EXPECT_NE(a[0].position, a[1].position);
}

} // namespace
} // namespace sf
