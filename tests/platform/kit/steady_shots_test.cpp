// A long string of shots in steady play allocates nothing: every frame an impact with its
// sound, a mark, a tracer and a shell, and now and then an arrow, with the physics and the
// mixer running; once every pooled object has been out once, whole frames stay off the heap.
#include "platform/audio/scene/scene_audio.hpp"
#include "platform/kit/arrow_projectile.hpp"
#include "platform/kit/shell_casing.hpp"
#include "shots_fixture.hpp"
#include "tests/support/allocation_counter.hpp"

using namespace sf;
using namespace sf::test;

namespace {

class SteadyShots : public Shots {
protected:
    SteadyShots() { effects_hit = clip("hit"); }
    void shoot(int i) {
        const Vec3 from{-3 + 0.5f * static_cast<float>(i % 12), 1.5f, 0};
        RaycastHit hit;
        if (physics::raycast(engine, from, {0, 0, 1}, 100, hit)) {
            effects->SpawnImpact(hit.collider, hit.point, false, false, hit.normal);
            effects->PlaceBulletMark(hit, false);
        }
        effects->DrawTracer({0, 0, 1}, from);
        if (GameObject* shell = pool->Spawn(kShell, from, Quat{1, 0, 0, 0})) {
            shell->getComponent<Rigidbody>()->addForce(Vec3{0.02f, 0.015f, 0}, ForceMode::Impulse);
            auto* casing = shell->getComponent<ShellCasing>();
            casing->landSound = effects_hit;
            casing->Initialize();
        }
        if (i % 5 == 0)
            if (GameObject* a = pool->Spawn(kArrow, from, Quat{1, 0, 0, 0})) {
                a->getComponent<ArrowProjectile>()->Initialize();
                a->getComponent<Rigidbody>()->addForce({0, 0, 3}, ForceMode::Impulse);
            }
    }
    AudioClip* effects_hit = nullptr;
};

TEST_F(SteadyShots, FramesOfShootingAllocateNothing) {
    if (!countingAllocations) GTEST_SKIP() << "allocation counting needs the plain allocator";
    SceneAudio audio(engine, true);
    effects->concreteSound = effects_hit;
    // Every pooled object out at least once, every source bound, every list at its size.
    for (int i = 0; i < 120; ++i) {
        shoot(i);
        engine.frame(0.02f);
    }
    ASSERT_TRUE(sf::test::counterCounts());
    long spent = 0;
    for (int i = 120; i < 360; ++i) {
        const long before = allocations.load();
        shoot(i);
        engine.frame(0.02f);
        spent += allocations.load() - before;
    }
    EXPECT_EQ(spent, 0);
    // The shots were real: marks on the wall, shells and an arrow out, a puff playing.
    EXPECT_EQ(pool->activeCount(kMark), pool->size(kMark));
    EXPECT_GT(pool->activeCount(kShell), 0);
    EXPECT_GT(pool->activeCount(kArrow), 0);
    EXPECT_GT(pool->activeCount(kPuff), 0);
}

} // namespace
