// Query cost in a level-sized world (1,000 static boxes, 50 bodies): our closest-hit ray and
// sphere cast next to Bullet's bare rayTest and convexSweepTest on the same world and the same
// rays, so the wrapper's overhead reads straight off the pairs.
// Goals: the game's own path (scene colliders, physics::raycast and sphereCast) at most 1.2
// times Bullet's calls on the same world, taken in turn; our step of 50 awake crates and 20
// triggers at most 1.2 times Bullet's own step of an identical world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/support/goals.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/scene/scene_physics.hpp"

namespace {

using sf::PhysicsWorld;

// Small fixed generator so every run builds the same level.
struct Lcg {
    // Every generator left at this default seed yields the same sequence, which lets separately
    // built worlds come out alike.
    std::uint32_t state = 12345u;
    float next() {
        // The unsigned arithmetic wraps modulo 2^32, which the generator relies on. The number and
        // order of draws are part of the result: one extra call shifts every value after it.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient runs
        // from 0 up to but not including 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Ray {
    // The direction is stored at unit length, so origin + direction * kRange ends exactly kRange
    // away.
    glm::vec3 origin, direction;
};

struct Level {
    PhysicsWorld world;
    std::vector<Ray> rays;

    Level() {
        Lcg rng;
        sf::ColliderDesc floor;
        // BoxShape takes half extents: this slab is 220 by 1 by 220, and with its centre at y =
        // -0.5 its top lies at y = 0.
        floor.shape = sf::BoxShape{{110, 0.5f, 110}};
        floor.pose.position = {0, -0.5f, 0};
        world.addCollider(floor);
        for (int i = 0; i < 999; ++i) {
            sf::ColliderDesc box;
            const glm::vec3 half(rng.range(0.5f, 3), rng.range(0.5f, 4), rng.range(0.5f, 3));
            box.shape = sf::BoxShape{half};
            // Using half.y as the centre's height stands each box on the floor whatever its size.
            // The rotation below is about the vertical axis only, so the base stays flat.
            box.pose.position = {rng.range(-100, 100), half.y, rng.range(-100, 100)};
            box.pose.rotation = glm::angleAxis(rng.range(0, 6.28f), glm::vec3(0, 1, 0));
            // Spreads the boxes over layers 0 to 3; the crates further down use layer 8.
            box.layer = i % 4;
            world.addCollider(box);
        }
        for (int i = 0; i < 50; ++i) {
            sf::ColliderDesc crate;
            crate.shape = sf::BoxShape{{0.4f, 0.4f, 0.4f}};
            // Boxes reach at most y = 8 (twice a half height of 4). A crate's lowest point is at
            // least 9 - 0.4 = 8.6, so none starts inside a box.
            crate.pose.position = {rng.range(-100, 100), rng.range(9, 12), rng.range(-100, 100)};
            crate.layer = 8;
            world.addBody(crate, sf::BodyDesc{});
        }
        // At 50 steps a second this is 2 s of simulated time for the crates to come down. The
        // query benchmarks never step this world again, so they all see the same poses.
        for (int i = 0; i < 100; ++i) {
            world.step();
        }
        // The count must stay a power of two that matches the & 1023 masks in the benchmarks.
        for (int i = 0; i < 1024; ++i) {
            const glm::vec3 origin(rng.range(-90, 90), rng.range(0.5f, 3), rng.range(-90, 90));
            // The small vertical range, -0.2 to 0.1 before normalising, keeps most rays near the
            // horizontal, so they run between the boxes instead of straight into floor or sky.
            const glm::vec3 direction =
                glm::normalize(glm::vec3(rng.range(-1, 1), rng.range(-0.2f, 0.1f), rng.range(-1, 1)));
            rays.push_back({origin, direction});
        }
    }
};

// Built on the first call and then shared, so repeated runs of a benchmark don't rebuild it.
// Callers fetch it before their timed loop to keep the construction out of the measurement.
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
        // The mask wraps the index: iteration 1023 takes the last ray and iteration 1024 starts
        // again at ray 0.
        const Ray& r = l.rays[i++ & 1023];
        sf::WorldHit hit;
        hits += l.world.raycast(r.origin, r.direction, kRange, sf::kAllLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    // The share of casts that hit something, for example 750 hits in 1000 iterations give 0.75.
    // Compare it between the paired benchmarks before comparing their times.
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void Raycast_BulletBare(benchmark::State& state) {
    Level& l = level();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = l.rays[i++ & 1023];
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * kRange);
        // Made anew for each ray because it keeps the closest hit fraction found so far; a reused
        // one would cut later rays short.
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
        // Both transforms have the identity rotation, so the sweep is a pure translation of the
        // sphere's centre over kRange.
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
    // Each run builds its own world, because stepping moves the crates and would otherwise hand
    // the next run a different start.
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
            // With a half height of 2 and the centre at y = 2, a zone fills the space from the
            // floor to y = 4, where falling and resting crates pass through it.
            zone.pose.position = {zones.range(-40, 40), 2, zones.range(-40, 40)};
            zone.trigger = true;
            w->addCollider(zone);
        }
        for (int i = 0; i < 50; ++i) {
            sf::ColliderDesc crate;
            crate.shape = sf::BoxShape{{0.4f, 0.4f, 0.4f}};
            crate.pose.position = {rng.range(-40, 40), rng.range(1, 10), rng.range(-40, 40)};
            sf::BodyDesc body;
            // Resting crates would otherwise fall asleep, and later iterations would measure an
            // ever cheaper step.
            body.allowSleep = false;
            w->addBody(crate, body);
        }
    }
    for (auto _ : state) {
        world.step();
        benchmark::DoNotOptimize(world.triggerEvents().data());
    }
}


// ---------------------------------------------------------------- goals

// The same level as scene objects with colliders, queried the way the game queries:
// physics::raycast and physics::sphereCast through the scene's physics module.
struct SceneLevel {
    sf::Engine engine;
    // Must stay declared after engine, which it is constructed from; members are also destroyed in
    // reverse, so it goes before the engine does.
    sf::ScenePhysics physics{engine};
    std::vector<Ray> rays = level().rays;

    SceneLevel() {
        Lcg rng;
        sf::GameObject* floor = engine.createObject("Floor");
        floor->localPosition = {0, -0.5f, 0};
        // The component takes the full size where BoxShape takes halves, hence 220 for 110 here
        // and half * 2 for the boxes below.
        floor->addComponent<sf::BoxCollider>()->size = {220, 1, 220};
        for (int i = 0; i < 999; ++i) {
            sf::GameObject* box = engine.createObject("Box");
            // The draws follow the same order as in Level, from the same seed, so the copied rays
            // meet the same floor and boxes. The crates have no counterpart here.
            const glm::vec3 half(rng.range(0.5f, 3), rng.range(0.5f, 4), rng.range(0.5f, 3));
            box->localPosition = {rng.range(-100, 100), half.y, rng.range(-100, 100)};
            box->localRotation = glm::angleAxis(rng.range(0, 6.28f), glm::vec3(0, 1, 0));
            box->layer = i % 4;
            box->addComponent<sf::BoxCollider>()->size = half * 2.0f;
        }
        // Five frames, 0.1 s in all, are the only time the engine advances before the queries
        // start; the query loops never call frame.
        for (int i = 0; i < 5; ++i) engine.frame(0.02f);
    }
};

// Rays and sphere casts through the game's path next to Bullet's own calls on the same
// world, in batches of 16. Each batch is first cast once untimed, so both sides find the
// same objects in the cache, and the two sides take turns at going first.
void QueriesAgainstBareBullet(benchmark::State& state) {
    SceneLevel l;
    // This is the world behind the game's own queries, so both sides search the same collision
    // objects and differ only in the path to them.
    btDiscreteDynamicsWorld& bullet = l.physics.world().bullet();
    const auto n = static_cast<std::size_t>(state.max_iterations);
    sf::bench::Samples gameRay(n), bareRay(n), gameSphere(n), bareSphere(n);
    // Both lambdas read first by reference. It moves only at the end of an iteration, so the
    // untimed pass and both timed turns cast the same 16 rays.
    std::size_t first = 0, hits = 0, bareHits = 0;
    const btSphereShape sphere(kRadius);
    // The end of a query as the game's path works it out (a unit direction times the range).
    const auto end = [](const Ray& r) { return bt(r.origin) + bt(r.direction / glm::length(r.direction)) * kRange; };
    const auto game = [&](bool sphereCast) {
        std::size_t found = 0;
        for (std::size_t k = first; k < first + 16; ++k) {
            const Ray& r = l.rays[k & 1023];
            sf::RaycastHit hit;
            found += sphereCast ? sf::physics::sphereCast(l.engine, r.origin, kRadius, r.direction, kRange, hit)
                                : sf::physics::raycast(l.engine, r.origin, r.direction, kRange, hit);
        }
        return found;
    };
    const auto bare = [&](bool sphereCast) {
        std::size_t found = 0;
        for (std::size_t k = first; k < first + 16; ++k) {
            const Ray& r = l.rays[k & 1023];
            const btVector3 from = bt(r.origin), to = end(r);
            if (sphereCast) {
                const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
                btCollisionWorld::ClosestConvexResultCallback callback(from, to);
                // Bullet tests the filter both ways, so the default group would skip objects whose
                // mask leaves that group out.
                callback.m_collisionFilterGroup = btBroadphaseProxy::AllFilter; // every layer, as the game's call
                bullet.convexSweepTest(&sphere, a, b, callback);
                found += callback.hasHit();
            } else {
                btCollisionWorld::ClosestRayResultCallback callback(from, to);
                callback.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
                bullet.rayTest(from, to, callback);
                found += callback.hasHit();
            }
        }
        return found;
    };
    bool gameFirst = true;
    for (auto _ : state) {
        for (const bool sphereCast : {false, true}) {
            // The result is not added to bareHits, since that would break the comparison with hits
            // after the loop.
            benchmark::DoNotOptimize(bare(sphereCast));
            sf::bench::Samples& ours = sphereCast ? gameSphere : gameRay;
            sf::bench::Samples& theirs = sphereCast ? bareSphere : bareRay;
            // With gameFirst true this gives true, false: the game, then Bullet. With false the
            // order swaps, and either way each side runs once.
            for (const bool ourTurn : {gameFirst, !gameFirst}) {
                const double start = sf::bench::cpuNow();
                if (ourTurn) hits += game(sphereCast);
                else bareHits += bare(sphereCast);
                (ourTurn ? ours : theirs).add(sf::bench::cpuNow() - start);
            }
        }
        gameFirst = !gameFirst;
        // 1024 rays make 64 batches of 16, after which the masked index starts over.
        first += 16;
    }
    if (hits != bareHits) state.SkipWithError("the game's queries and Bullet's hit different things");
    // Each sample covers 16 casts on both sides, so the batch size cancels out: medians of 8.8 and
    // 8 microseconds give 1.1. Medians also keep a few interrupted batches from deciding the
    // result.
    const double ray = gameRay.median() / bareRay.median(), sphereCast = gameSphere.median() / bareSphere.median();
    state.counters["ray_ratio"] = ray;
    state.counters["sphere_ratio"] = sphereCast;
    sf::bench::atMost("game raycast / bare Bullet rayTest", ray, 1.2, "x");
    sf::bench::atMost("game sphere cast / bare Bullet convexSweepTest", sphereCast, 1.2, "x");
}
// The count is fixed because the Samples are sized from max_iterations. It is even, so each side
// goes first equally often.
BENCHMARK(QueriesAgainstBareBullet)->Iterations(sf::bench::shortRun() ? 20 : 2000);

// Rays that report every collider they cross, through the game's path next to Bullet's own
// all-hits ray on the same world, the same way: batches of 16, cast once untimed first, the
// two sides taking turns at going first.
void AllHitsAgainstBareBullet(benchmark::State& state) {
    SceneLevel l;
    btDiscreteDynamicsWorld& bullet = l.physics.world().bullet();
    const auto n = static_cast<std::size_t>(state.max_iterations);
    sf::bench::Samples gameSeconds(n), bareSeconds(n);
    std::size_t first = 0, hits = 0, bareHits = 0;
    std::vector<sf::RaycastHit> all;
    // Room for 64 hits up front keeps the vector from growing within the timed batches unless a
    // ray crosses more.
    all.reserve(64);
    const auto game = [&] {
        std::size_t found = 0;
        for (std::size_t k = first; k < first + 16; ++k) {
            const Ray& r = l.rays[k & 1023];
            sf::physics::raycastAll(l.engine, r.origin, r.direction, kRange, all);
            // The sum is right only while each call leaves just its own ray's hits in the vector.
            found += all.size();
        }
        return found;
    };
    const auto bare = [&] {
        std::size_t found = 0;
        for (std::size_t k = first; k < first + 16; ++k) {
            const Ray& r = l.rays[k & 1023];
            const btVector3 from = bt(r.origin), to = from + bt(r.direction / glm::length(r.direction)) * kRange;
            // This callback appends to its arrays, so each ray needs a new one or earlier hits
            // would be counted again.
            btCollisionWorld::AllHitsRayResultCallback callback(from, to);
            callback.m_collisionFilterGroup = btBroadphaseProxy::AllFilter; // every layer, as the game's call
            bullet.rayTest(from, to, callback);
            found += static_cast<std::size_t>(callback.m_collisionObjects.size());
        }
        return found;
    };
    bool gameFirst = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare());
        for (const bool ourTurn : {gameFirst, !gameFirst}) {
            const double start = sf::bench::cpuNow();
            if (ourTurn) hits += game();
            else bareHits += bare();
            (ourTurn ? gameSeconds : bareSeconds).add(sf::bench::cpuNow() - start);
        }
        gameFirst = !gameFirst;
        first += 16;
    }
    if (hits != bareHits) state.SkipWithError("the game's queries and Bullet's hit different things");
    const double ratio = gameSeconds.median() / bareSeconds.median();
    state.counters["ratio"] = ratio;
    sf::bench::atMost("game raycastAll / bare Bullet all-hits rayTest", ratio, 1.2, "x");
}
BENCHMARK(AllHitsAgainstBareBullet)->Iterations(sf::bench::shortRun() ? 20 : 2000);

// Our step (with trigger tracking and events) of 50 awake crates and 20 trigger volumes,
// next to Bullet's own step of a second, identical world.
void StepAgainstBareBullet(benchmark::State& state) {
    PhysicsWorld ours, bare;
    for (PhysicsWorld* w : {&ours, &bare}) {
        // Both generators restart for each world; sharing them across the two would make the
        // worlds differ.
        Lcg rng;
        Lcg zones{777u};
        sf::ColliderDesc floor;
        floor.shape = sf::BoxShape{{50, 0.5f, 50}};
        floor.pose.position = {0, -0.5f, 0};
        w->addCollider(floor);
        for (int i = 0; i < 20; ++i) {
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
    const auto n = static_cast<std::size_t>(state.max_iterations);
    sf::bench::Samples oursSeconds(n), bareSeconds(n);
    for (auto _ : state) {
        double start = sf::bench::cpuNow();
        // With zero substeps allowed, Bullet advances once by exactly the 0.02 s passed in,
        // without splitting or interpolating. Both worlds so move one step per iteration and stay
        // at the same simulated time.
        bare.bullet().stepSimulation(0.02f, 0, 0.02f);
        bareSeconds.add(sf::bench::cpuNow() - start);
        start = sf::bench::cpuNow();
        ours.step();
        // Reading the events lies inside the timed section, so it counts towards our side.
        benchmark::DoNotOptimize(ours.triggerEvents().data());
        oursSeconds.add(sf::bench::cpuNow() - start);
    }
    const double ratio = oursSeconds.median() / bareSeconds.median();
    state.counters["ratio"] = ratio;
    sf::bench::atMost("step of 50 crates and 20 triggers / bare Bullet step", ratio, 1.2, "x");
}
// 3000 steps of 0.02 s cover 60 s of simulated time, so the median mostly reflects crates that
// have landed; the short run covers 1 s.
BENCHMARK(StepAgainstBareBullet)->Iterations(sf::bench::shortRun() ? 50 : 3000);

} // namespace

// These have no fixed iteration count and check no goal: the library chooses how long to run them,
// and their times are for reading side by side.
BENCHMARK(Raycast_PhysicsWorld);
BENCHMARK(Raycast_BulletBare);
BENCHMARK(SphereCast_PhysicsWorld);
BENCHMARK(SphereCast_BulletBare);
// The difference between the two variants is the cost of the 20 trigger zones, as the crates are
// the same in both.
BENCHMARK(Step)->Arg(0)->Arg(20);
SF_BENCHMARK_MAIN_WITH_GOALS();
