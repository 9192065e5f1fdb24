// Enemies in a small yard: a 60 m square of ground with a wall across it at z = 10, the
// player at the origin and one soldier from the game's prefab. The whole game's services run
// (Bullet, the navigation mesh and crowd, sound offline).
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_modules.hpp"
#include "mission/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/nav_agent.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_gun.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/prefs/memory_preference_store.hpp"

using namespace sf;

namespace {

// The player's held weapon, as far as enemies hear it.
class TestGun : public Component, public KitWeapon {
    SF_COMPONENT(TestGun)
public:
    bool silent = false;
    double lastShot = -1;
    bool isOwned() const override { return true; }
    double lastAttackTime() const override { return lastShot; }
    bool shotsAreSilent() const override { return silent; }
    static void describe(TypeBuilder<TestGun>&) {}
};

class Yard : public ::testing::Test {
protected:
    Yard() {
        registerGameComponents();
        ComponentRegistry::global().add<TestGun>();
        EXPECT_TRUE(engine.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/enemies/yard.json"));
        engine.activatePendingScene();
        player = engine.scene().find("Player");
        enemy = engine.scene().find("Enemy");
        gun = engine.scene().find("Player/Weapons/Gun")->getComponent<TestGun>();
        npc = enemy->getComponent<NpcController>();
    }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.frame(1.0f / 60);
    }
    // Degrees between the enemy's facing and the way to the player.
    float offFromPlayer() const {
        Vec3 to = player->position() - enemy->position();
        return std::abs(deltaAngle(enemy->eulerAngles().y, glm::degrees(std::atan2(to.x, to.z))));
    }
    void place(GameObject* o, Vec3 at, float yaw) {
        o->setPosition(at);
        o->setEulerAngles({0, yaw, 0});
    }

    Engine engine;
    MemoryPreferenceStore prefs;
    GameServices services{engine, prefs, true};
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
    TestGun* gun = nullptr;
    NpcController* npc = nullptr;
};

TEST_F(Yard, AnEnemyTurnsTowardAShotItHearsButNotASilentOne) {
    place(enemy, {0, 0, -15}, 180); // facing away from the player, out of sight
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "loud");
        seconds(1);
        ASSERT_GT(offFromPlayer(), 150);
        gun->silent = silent;
        gun->lastShot = engine.time().time;
        seconds(1.5);
        if (silent) EXPECT_GT(offFromPlayer(), 150);
        else EXPECT_LT(offFromPlayer(), 20);
    }
}

TEST_F(Yard, AnEnemySeesThePlayerOnlyInItsConeWithAClearLine) {
    struct Case {
        const char* what;
        Vec3 enemyAt;
        float yaw;
        bool sees;
    };
    const Case cases[] = {
        {"ahead, in the open", {0, 0, -12}, 0, true},
        {"behind it", {0, 0, -12}, 180, false},
        {"beside it, outside the cone", {0, 0, -12}, 90, false},
        {"ahead, behind the wall", {0, 0, 20}, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        MemoryPreferenceStore store;
        GameServices s{fresh, store, true};
        ASSERT_TRUE(fresh.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/enemies/yard.json"));
        fresh.activatePendingScene();
        GameObject* e = fresh.scene().find("Enemy");
        e->setPosition(c.enemyAt);
        e->setEulerAngles({0, c.yaw, 0});
        for (int i = 0; i < 120; ++i) fresh.frame(1.0f / 60);
        const NpcState state = e->getComponent<NpcController>()->state();
        const bool noticed = state == NpcState::Chase || state == NpcState::Attack || state == NpcState::Cover;
        EXPECT_EQ(noticed, c.sees) << npcStateName(state);
    }
}

TEST_F(Yard, AnAlertedEnemyWalksRoundTheWallNotThroughIt) {
    place(enemy, {0, 0, 20}, 180);
    // The player is known to be at the origin, behind the wall.
    npc->Alert(player->position());
    bool crossedWall = false;
    float widest = 0;
    for (int i = 0; i < 60 * 20 && npc->state() != NpcState::Attack; ++i) {
        engine.frame(1.0f / 60);
        const Vec3 at = enemy->position();
        if (std::abs(at.x) < 6.0f && std::abs(at.z - 10) < 0.3f) crossedWall = true;
        widest = std::max(widest, std::abs(at.x));
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_GT(widest, 6.0f);                 // went round an end of the wall
    EXPECT_LT(enemy->position().z, 10.0f);   // and is on the player's side, shooting
    EXPECT_EQ(npc->state(), NpcState::Attack);
    EXPECT_NEAR(enemy->position().y, 0, 0.3f); // on the ground
}

TEST_F(Yard, AnEnemyShootsThePlayerUntilTheMissionFails) {
    place(enemy, {3, 0, -14}, 0);
    auto* hp = player->getComponent<PlayerCharacter>();
    GameObject* failed = engine.scene().find("HUD/Failed");
    float lastHp = hp->hitPoints;
    int shotsThatHurt = 0;
    for (int i = 0; i < 60 * 40 && !failed->activeSelf(); ++i) {
        engine.frame(1.0f / 60);
        if (hp->hitPoints < lastHp) ++shotsThatHurt;
        lastHp = hp->hitPoints;
    }
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_FALSE(GameManager::instance->isAlive);
    EXPECT_GT(shotsThatHurt, 5);
    EXPECT_LT(enemy->getComponent<NpcHealth>()->hitPoints, 101.0f);
}

} // namespace
