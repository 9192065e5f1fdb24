// Query cost in a level-sized world (1,000 static boxes, 50 bodies): our closest-hit ray and
// sphere cast next to Bullet's bare rayTest and convexSweepTest on the same world and the same
// rays, so the wrapper's overhead reads straight off the pairs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.hpp"

namespace {

using sf::PhysicsWorld;

// Small fixed generator so every run builds the same level.
struct Lcg {
    std::uint32_t state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Ray {
    glm::vec3 origin, direction;
};

struct Level {
    PhysicsWorld world;
    std::vector<Ray> rays;

    Level() {
        Lcg rng;
        sf::ColliderDesc floor;
        floor.shape = sf::BoxShape{{110, 0.5f, 110}};
        floor.pose.position = {0, -0.5f, 0};
        world.addCollider(floor);
        for (int i = 0; i < 999; ++i) {
            sf::ColliderDesc box;
            const glm::vec3 half(rng.range(0.5f, 3), rng.range(0.5f, 4), rng.range(0.5f, 3));
            box.shape = sf::BoxShape{half};
            box.pose.position = {rng.range(-100, 100), half.y, rng.range(-100, 100)};
            box.pose.rotation = glm::angleAxis(rng.range(0, 6.28f), glm::vec3(0, 1, 0));
            box.layer = i % 4;
            world.addCollider(box);
        }
        for (int i = 0; i < 50; ++i) {
            sf::ColliderDesc crate;
            crate.shape = sf::BoxShape{{0.4f, 0.4f, 0.4f}};
            crate.pose.position = {rng.range(-100, 100), rng.range(9, 12), rng.range(-100, 100)};
            crate.layer = 8;
            world.addBody(crate, sf::BodyDesc{});
        }
        for (int i = 0; i < 100; ++i) {
            world.step();
        }
        for (int i = 0; i < 1024; ++i) {
            const glm::vec3 origin(rng.range(-90, 90), rng.range(0.5f, 3), rng.range(-90, 90));
            const glm::vec3 direction =
                glm::normalize(glm::vec3(rng.range(-1, 1), rng.range(-0.2f, 0.1f), rng.range(-1, 1)));
            rays.push_back({origin, direction});
        }
    }
};

Level& level() {
    static Level instance;
    return instance;
}

constexpr float kRange = 100.0f;
constexpr float kRadius = 0.3f;

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

void Raycast_PhysicsWorld(benchmark::State& state) {
    Level& l = level();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ & 1023];
        sf::WorldHit hit;
        hits += l.world.raycast(r.origin, r.direction, kRange, sf::kAllLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void Raycast_BulletBare(benchmark::State& state) {
    Level& l = level();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ & 1023];
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * kRange);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        l.world.bullet().rayTest(from, to, callback);
        hits += callback.hasHit();
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void SphereCast_PhysicsWorld(benchmark::State& state) {
    Level& l = level();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ & 1023];
        sf::WorldHit hit;
        hits += l.world.sphereCast(r.origin, kRadius, r.direction, kRange, sf::kAllLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void SphereCast_BulletBare(benchmark::State& state) {
    Level& l = level();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ & 1023];
        const btSphereShape sphere(kRadius);
        const btTransform from(btQuaternion::getIdentity(), bt(r.origin));
        const btTransform to(btQuaternion::getIdentity(), bt(r.origin + r.direction * kRange));
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        l.world.bullet().convexSweepTest(&sphere, from, to, callback);
        hits += callback.hasHit();
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// One 50 Hz step with 50 awake crates, without and with 20 trigger volumes.
void Step(benchmark::State& state) {
    const int triggers = static_cast<int>(state.range(0));
    PhysicsWorld world;
    {
        PhysicsWorld* w = &world;
        Lcg rng;
        sf::ColliderDesc floor;
        floor.shape = sf::BoxShape{{50, 0.5f, 50}};
        floor.pose.position = {0, -0.5f, 0};
        w->addCollider(floor);
        Lcg zones{777u};  // its own sequence, so both variants get the same crates
        for (int i = 0; i < triggers; ++i) {
            sf::ColliderDesc zone;
            zone.shape = sf::BoxShape{{3, 2, 3}};
            zone.pose.position = {zones.range(-40, 40), 2, zones.range(-40, 40)};
            zone.trigger = true;
            w->addCollider(zone);
        }
        for (int i = 0; i < 50; ++i) {
            sf::ColliderDesc crate;
            crate.shape = sf::BoxShape{{0.4f, 0.4f, 0.4f}};
            crate.pose.position = {rng.range(-40, 40), rng.range(1, 10), rng.range(-40, 40)};
            sf::BodyDesc body;
            body.allowSleep = false;
            w->addBody(crate, body);
        }
    }
    for (auto _ : state) {
        world.step();
        benchmark::DoNotOptimize(world.triggerEvents().data());
    }
}

} // namespace

BENCHMARK(Raycast_PhysicsWorld);
BENCHMARK(Raycast_BulletBare);
BENCHMARK(SphereCast_PhysicsWorld);
BENCHMARK(SphereCast_BulletBare);
BENCHMARK(Step)->Arg(0)->Arg(20);
BENCHMARK_MAIN();
