// A door in a wall: a 60 m yard cut in two at z = 10 by a wall whose only gap is a doorway
// closed by the game's door prefab, the player on the near side and one soldier beyond it.
// The whole game's services run (Bullet, the navigation mesh and crowd, sound offline).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_modules.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/damage.hpp"
#include "platform/kit/door.hpp"
#include "platform/kit/hit_rules.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/prefs/memory_preference_store.hpp"

using namespace sf;

namespace {

constexpr std::uint32_t kBulletMask = 4294964219u; // what the player's guns hit
constexpr float kWallZ = 10;

struct DoorYard {
    DoorYard() {
        registerGameComponents();
        EXPECT_TRUE(engine.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/enemies/door.json"));
        engine.activatePendingScene();
        player = engine.scene().find("Player");
        enemy = engine.scene().find("Enemy");
        npc = enemy->getComponent<NpcController>();
        health = enemy->getComponent<NpcHealth>();
        door = engine.scene().find("Door")->getComponent<Door>();
        panel = engine.scene().find("Door/LeafLeft/Panel");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
    }
    // How far the left leaf's middle stands off the wall's line: 0 shut, about 0.6 m wide open.
    float leafSwing() const { return std::abs(panel->position().z - kWallZ); }
    // What a look along the doorway's middle at chest height strikes first, or nothing.
    std::string strikes(float fromZ, float toZ) {
        RaycastHit hit;
        const Vec3 from{0.3f, 1.3f, fromZ};
        if (!physics::linecast(engine, from, {0.3f, 1.3f, toZ}, hit, kBulletMask) ||
            !hit.gameObject())
            return "nothing";
        return hit.gameObject()->path();
    }

    Engine engine;
    MemoryPreferenceStore prefs;
    GameServices services{engine, prefs, true};
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
    NpcController* npc = nullptr;
    NpcHealth* health = nullptr;
    Door* door = nullptr;
    GameObject* panel = nullptr;
};

TEST(Door, AnEnemyBeyondItOpensItOnItsWayAndItShutsBehindIt) {
    DoorYard y;
    // Off to the side of the doorway, so that the enemy sees the player only once it is through.
    y.player->setPosition({8, 0, 5});
    y.enemy->setEulerAngles({0, 0, 0}); // facing away, so it has not seen the player
    y.frames(30);
    ASSERT_LT(y.leafSwing(), 0.05f);
    EXPECT_NE(y.strikes(5, 15).find("Door/Leaf"), std::string::npos) << y.strikes(5, 15);
    // The mesh has a way through the closed doorway, and it is the only way.
    std::vector<Vec3> corners;
    const NavMesh* mesh = y.engine.service<Navigation>()->mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->findPath(y.enemy->position(), y.player->position(), corners));
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(glm::length(corners.back() - y.player->position()), 0.5f);

    y.npc->Alert(y.player->position());
    float swingAtCrossing = -1, xAtCrossing = 99;
    for (int i = 0; i < 60 * 20 && y.enemy->position().z > kWallZ - 0.5f; ++i) {
        const float before = y.enemy->position().z;
        y.frames(1);
        const Vec3 at = y.enemy->position();
        if (before >= kWallZ && at.z < kWallZ) {
            swingAtCrossing = y.leafSwing();
            xAtCrossing = at.x;
        }
    }
    EXPECT_LT(y.enemy->position().z, kWallZ - 0.5f) << "the enemy never came through";
    EXPECT_GT(swingAtCrossing, 0.4f) << "it walked through a shut door";
    EXPECT_LT(std::abs(xAtCrossing), 1.2f);
    EXPECT_EQ(y.strikes(5, 15), "nothing"); // open, the doorway is clear

    // The doorway empty (the enemy gone), the door shuts after its time and is solid again.
    y.engine.destroy(y.enemy);
    y.frames(static_cast<int>((y.door->stayOpenTime + y.door->openDuration + 0.5f) * 60));
    EXPECT_LT(y.leafSwing(), 0.05f);
    EXPECT_NE(y.strikes(5, 15).find("Door/Leaf"), std::string::npos) << y.strikes(5, 15);
}

TEST(Door, AShutDoorStopsLooksShotsAndBlastsThatAnOpenOneLetsThrough) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "shut");
        DoorYard y;
        // Face to face across the doorway, both outside its trigger, the enemy standing still.
        y.player->setPosition({0, 0, 4});
        y.enemy->setPosition({0, 0, 15});
        y.enemy->setEulerAngles({0, 180, 0});
        if (open) y.door->Open();
        y.frames(90);
        const NpcState state = y.npc->state();
        const bool noticed = state == NpcState::Chase || state == NpcState::Attack || state == NpcState::Cover;
        EXPECT_EQ(noticed, open) << npcStateName(state);

        // A shot from the player's eye at the enemy's chest, dealt as the player's guns deal it.
        const Vec3 eye = y.player->position() + Vec3(0, 1.6f, 0);
        const Vec3 chest = y.enemy->position() + Vec3(0, 1.3f, 0);
        const float before = y.health->hitPoints;
        RaycastHit hit;
        if (physics::raycast(y.engine, eye, glm::normalize(chest - eye), 30, hit, kBulletMask) && hit.gameObject()) {
            LayerHit shot;
            shot.amount = 20;
            shot.direction = chest - eye;
            shot.attackerPosition = eye;
            shot.attacker = y.player;
            applyDamageByLayer(*hit.gameObject(), shot);
        }
        EXPECT_EQ(y.health->hitPoints < before, open) << "the shot struck " << (hit.gameObject() ? hit.gameObject()->path() : "nothing");

        // A blast on the near side of the doorway.
        const float beforeBlast = y.health->hitPoints;
        Explosion blast;
        blast.centre = {0, 1, 8};
        blast.radius = 9;
        blast.damage = 40;
        explode(y.engine, blast);
        EXPECT_EQ(y.health->hitPoints < beforeBlast, open);
    }
}

} // namespace
