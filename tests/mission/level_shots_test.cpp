// The level's pool and impact effects with the Bullet world: every listed prefab is made in
// full when the level loads, nothing of it shows until it is spawned, every index the impact
// effects name is a pool of objects, the level's own surfaces take the right marks, and no
// trigger volume of any mission stops a shot or a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "mission_world.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/land_mine.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_gun.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/physics/scene/scene_physics.hpp"
#include "tests/support/game_scenes.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

class LevelShots : public ::testing::Test {
protected:
    void SetUp() override {
        w.e.removeModule(&w.contacts);
        physics = std::make_unique<ScenePhysics>(w.e);
        scenes = std::make_unique<test::GameScenes>(w.e);
        ASSERT_TRUE(w.e.loadScene(2));
        w.e.activatePendingScene();
        w.frames(2);
        pool = ObjectPool::of(w.e);
        effects = ImpactEffects::of(w.e);
        ASSERT_NE(pool, nullptr);
        ASSERT_NE(effects, nullptr);
    }
    void TearDown() override { w.e.unloadScene(); }
    missiontest::MissionWorld w;
    std::unique_ptr<ScenePhysics> physics;
    std::unique_ptr<test::GameScenes> scenes;
    ObjectPool* pool = nullptr;
    ImpactEffects* effects = nullptr;
};

TEST_F(LevelShots, EveryPoolIsMadeInFullAndParkedOutOfSight) {
    ASSERT_EQ(pool->poolCount(), static_cast<int>(pool->poolPrefabs.size()));
    for (int i = 0; i < pool->poolCount(); ++i) {
        SCOPED_TRACE(pool->poolPrefabs[static_cast<size_t>(i)]);
        EXPECT_EQ(pool->size(i), pool->poolSizes[static_cast<size_t>(i)]);
        EXPECT_EQ(pool->activeCount(i), 0);
    }
    for (GameObject* o : pool->home().children()) {
        EXPECT_LT(o->position().y, -500) << o->name;
        for (Renderer* r : o->getComponentsInChildren<Renderer>(true)) EXPECT_FALSE(r->enabled()) << o->name;
    }
    for (int index : {effects->concreteImpact, effects->metalImpact, effects->woodImpact, effects->dirtImpact,
                      effects->waterImpact, effects->fleshImpact, effects->concreteMark, effects->metalMark,
                      effects->woodMark, effects->dirtMark, effects->meleeMark, effects->tracerPoolIndex})
        EXPECT_GT(pool->size(index), 0) << index;
    // The store's three grenades, one pool each.
    const float figures[3][3] = {{500, 7, 10}, {700, 10, 15}, {100, 15, 20}};
    for (int g = 0; g < 3; ++g) {
        GameObject* o = pool->Spawn(5 + g, {0, 1, 0}, Quat{1, 0, 0, 0});
        ASSERT_NE(o, nullptr);
        auto* grenade = o->getComponent<GrenadeProjectile>();
        ASSERT_NE(grenade, nullptr);
        EXPECT_EQ(grenade->damage, figures[g][0]);
        EXPECT_EQ(grenade->radius, figures[g][1]);
        EXPECT_EQ(grenade->force, figures[g][2]);
        pool->Recycle(o);
    }
}

TEST_F(LevelShots, TheGroundTakesADirtMarkAndAWallAConcreteOne) {
    GameObject* player = w.e.findWithTag("Player");
    const Vec3 eye = player->position() + Vec3{0, 1.6f, 0};
    RaycastHit ground;
    ASSERT_TRUE(physics::raycast(w.e, eye, {0, -1, 0.5f}, 20, ground));
    EXPECT_EQ(effects->surfaceOf(ground.collider), ImpactSurface::Dirt) << ground.collider->gameObject().path();
    GameObject* mark = effects->PlaceBulletMark(ground, false);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(pool->isActive(mark));
    EXPECT_EQ(pool->activeCount(effects->dirtMark), 1);
    EXPECT_NEAR(mark->position().y, ground.point.y + effects->markOffset, 1e-3f);

    // The mountain base's perimeter wall is bare concrete (the desert's is adobe).
    RaycastHit wall;
    w.find("Chapters/Chapter1")->setActive(false);  // the chapters share the ground
    w.find("Chapters/Chapter3")->setActive(true);
    w.frames(2);
    GameObject* northWall = w.find("Chapters/Chapter3/Scenery/WallNorth");
    ASSERT_NE(northWall, nullptr);
    // From just in front of it, so no guard posted along the wall stands in the way.
    const Bounds b = northWall->getComponentInChildren<Collider>()->bounds();
    ASSERT_TRUE(physics::raycast(w.e, {b.center().x, 1.5f, b.min.z - 0.5f}, {0, 0, 1}, 2, wall));
    EXPECT_EQ(effects->surfaceOf(wall.collider), ImpactSurface::Concrete);
    EXPECT_NE(effects->PlaceBulletMark(wall, false), nullptr);
    EXPECT_EQ(pool->activeCount(effects->concreteMark), 1);
    EXPECT_NE(effects->SpawnImpact(wall.collider, wall.point, false, false, wall.normal), nullptr);
    EXPECT_EQ(pool->activeCount(effects->concreteImpact), 1);
}

// Every material the game draws with says what it is made of, so a shot at it, a mark on it
// and a step on it sound and look like that.
TEST_F(LevelShots, EveryMaterialNamesASurfaceThatAHitKnows) {
    const std::filesystem::path dir = std::filesystem::path(w.e.assets().contentDir()) / "materials";
    int seen = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        if (file.path().extension() != ".json") continue;
        const std::string name = "materials/" + file.path().stem().string();
        const Material* m = w.e.assets().find<Material>(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(impactSurfaceNamed(m->impact).has_value()) << name << " names \"" << m->impact << "\"";
        ++seen;
    }
    EXPECT_GT(seen, 0) << dir;
}

// Shots at the chapters' props and walls, from outside them: sparks off metal, dust off sand
// and adobe, splinters off timber, each with its own mark.
TEST_F(LevelShots, AShotAtAPropRaisesTheEffectAndMarkOfWhatItIsMadeOf) {
    struct Case {
        const char* path;
        ImpactSurface surface;
        const char* from = nullptr;  // shot from inside this object, else from beside the target
    };
    const Case cases[] = {
        {"Chapters/Chapter2/Scenery/Stack0", ImpactSurface::Metal},  // a shipping container
        {"Chapters/Chapter1/Scenery/Tank1", ImpactSurface::Metal},   // a fuel tank
        {"Chapters/Chapter1/Scenery/Cover1", ImpactSurface::Dirt},   // sandbags
        {"Chapters/Chapter1/Scenery/House1/Shell/WallBack", ImpactSurface::Dirt, "Chapters/Chapter1/Scenery/House1"},   // adobe
        {"Chapters/Chapter3/Scenery/House1/Shell/WallBack", ImpactSurface::Wood, "Chapters/Chapter3/Scenery/House1"},   // timber
        {"Chapters/Chapter2/Scenery/House1/Shell/WallBack", ImpactSurface::Metal, "Chapters/Chapter2/Scenery/House1"},  // sheet
    };
    const auto impactOf = [&](ImpactSurface s) {
        return s == ImpactSurface::Metal ? effects->metalImpact : s == ImpactSurface::Wood ? effects->woodImpact : effects->dirtImpact;
    };
    const auto markOf = [&](ImpactSurface s) {
        return s == ImpactSurface::Metal ? effects->metalMark : s == ImpactSurface::Wood ? effects->woodMark : effects->dirtMark;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The chapters share the ground: only the target's own is shown.
        const std::string chapter = std::string(c.path).substr(0, std::string("Chapters/ChapterN").size());
        for (GameObject* other : w.find("Chapters")->children()) other->setActive(other->path() == chapter);
        w.frames(2);
        GameObject* target = w.find(c.path);
        ASSERT_NE(target, nullptr);
        const Collider* body = target->getComponentInChildren<Collider>();
        ASSERT_NE(body, nullptr);
        const Bounds b = body->bounds();
        Vec3 from{b.min.x - 3, b.center().y, b.center().z};
        if (c.from) {
            ASSERT_NE(w.find(c.from), nullptr);
            from = w.find(c.from)->position() + Vec3{0, b.center().y - w.find(c.from)->position().y, 0};
        }
        const Vec3 along = b.center() - from;
        RaycastHit hit;
        ASSERT_TRUE(physics::raycast(w.e, from, along, glm::length(along) + 3, hit));
        bool onTarget = false;
        for (const GameObject* o = &hit.collider->gameObject(); o && !onTarget; o = o->parent()) onTarget = o == target;
        ASSERT_TRUE(onTarget) << "the shot struck " << hit.collider->gameObject().path();
        const int impacts = pool->activeCount(impactOf(c.surface)), marks = pool->activeCount(markOf(c.surface));
        GameObject* puff = effects->SpawnImpact(hit.collider, hit.point, false, false, hit.normal);
        ASSERT_NE(puff, nullptr);
        EXPECT_EQ(pool->activeCount(impactOf(c.surface)), impacts + 1);
        EXPECT_NE(effects->PlaceBulletMark(hit, false), nullptr);
        EXPECT_EQ(pool->activeCount(markOf(c.surface)), marks + 1);
    }
}

// The volumes that run the missions (item pick-ups, bomb sites, hack points, set-piece doors)
// are invisible: a shot of the player's guns or of an enemy's, or an enemy's look, passes
// through them to what stands behind. A mine's volume is the mine a shot sets off.
TEST_F(LevelShots, NoTriggerVolumeOfAnyMissionStopsAShotOrALook) {
    GameObject* chapters = w.find("Chapters");
    ASSERT_NE(chapters, nullptr);
    for (GameObject* chapter : chapters->children()) {
        chapter->setActive(true);
        for (GameObject* mission : chapter->children()) mission->setActive(true);
    }
    w.frames(2);

    std::vector<Collider*> volumes;
    std::uint32_t bulletMask = 0, gunMask = 0;
    for (GameObject* root : w.e.scene().roots()) {
        for (Collider* c : root->getComponentsInChildren<Collider>())
            if (c->isTrigger() && !c->gameObject().getComponent<LandMine>() && c->gameObject().layer != 10)
                volumes.push_back(c); // layer 10: the pool's parked arrows
        for (auto* weapon : root->getComponentsInChildren<WeaponBehavior>(true))
            if (!weapon->unarmed) bulletMask = weapon->bulletMask;
        for (auto* gun : root->getComponentsInChildren<NpcGun>()) gunMask = gun->hitMask;
    }
    ASSERT_NE(bulletMask, 0u);
    ASSERT_NE(gunMask, 0u);
    ASSERT_GE(volumes.size(), 30u); // two objectives in each of the fifteen missions, and the doors

    const struct {
        const char* what;
        std::uint32_t mask;
    } queries[] = {{"the player's shot", bulletMask}, {"an enemy's shot", gunMask}, {"an enemy's look", NpcController::sightMask}};
    std::vector<RaycastHit> hits;
    for (Collider* volume : volumes) {
        // Across the volume through its middle, from outside to outside.
        const Bounds b = volume->bounds();
        const Vec3 from{b.min.x - 3, b.center().y, b.center().z};
        const float length = b.size().x + 6;
        for (const auto& q : queries) {
            SCOPED_TRACE(std::string(q.what) + " across " + volume->gameObject().path());
            physics::raycastAll(w.e, from, {1, 0, 0}, length, hits, q.mask);
            for (const RaycastHit& hit : hits) {
                const bool mine = hit.collider && hit.collider->gameObject().getComponent<LandMine>();
                EXPECT_FALSE(hit.collider && hit.collider->isTrigger() && !mine)
                    << "stopped at " << hit.collider->gameObject().path();
            }
        }
    }
}

} // namespace
