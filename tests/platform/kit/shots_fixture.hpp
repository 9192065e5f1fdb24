#pragma once
// The shots fixture: a running engine with the scene physics and the small world of
// fixtures/shots (a ground, a wall on layer 0 ten metres ahead, a loose crate, the pool with
// shells, marks, puffs, tracers, arrows and grenades, the impact effects, a breakable board, a
// ring of targets and loose boxes round a blast point, and the player).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/damage.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/register.hpp"
#include "platform/physics/scene/register.hpp"
#include "platform/physics/scene/scene_physics.hpp"

namespace sf::test {

// Pool indices of fixtures/shots/scenes/shots.json.
enum ShotsPool { kShell = 0, kMark = 1, kPuff = 2, kTracer = 3, kArrow = 4, kGrenade = 5 };

inline EngineOptions shotsOptions() {
    EngineOptions o;
    o.contentDir = SF_KIT_SHOTS;
    return o;
}

class Shots : public ::testing::Test {
protected:
    Shots() {
        registerKitComponents();
        registerPhysicsComponents();
        engine.provide<DamageRegistry>(&damage);
    }
    void SetUp() override {
        ASSERT_TRUE(engine.loadSceneFile(std::string(SF_KIT_SHOTS) + "/scenes/shots.json"));
        engine.activatePendingScene();
        pool = ObjectPool::of(engine);
        effects = ImpactEffects::of(engine);
        ASSERT_NE(pool, nullptr);
        ASSERT_NE(effects, nullptr);
        frames(1);
    }
    // Frames of one physics step each.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02f);
    }
    void seconds(double s) { frames(static_cast<int>(s / 0.02 + 0.5)); }
    GameObject& object(std::string_view path) {
        GameObject* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // The first hit of a ray into the fixture.
    RaycastHit cast(Vec3 from, Vec3 direction) {
        RaycastHit hit;
        EXPECT_TRUE(physics::raycast(engine, from, direction, 100, hit));
        return hit;
    }
    bool shown(const GameObject& o) {
        Renderer* r = o.getComponentInChildren<Renderer>(true);
        return r && r->enabled();
    }
    // A clip to listen for (nothing in the fixture plays sound of its own).
    AudioClip* clip(const std::string& name) {
        auto c = std::make_unique<AudioClip>();
        c->name = name;
        c->samples.assign(441, 0.1f);
        return static_cast<AudioClip*>(engine.assets().add(std::move(c)));
    }

    DamageRegistry damage; // before the engine: its scene's receivers leave it when they go
    Engine engine{shotsOptions()};
    ScenePhysics physics{engine};
    ObjectPool* pool = nullptr;
    ImpactEffects* effects = nullptr;
};

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace sf::test
