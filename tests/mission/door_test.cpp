// A door in a wall: a 60 m yard cut in two at z = 10 by a wall whose only gap is a doorway
// closed by the game's door prefab, the player on the near side and one soldier beyond it.
// The whole game's services run (Bullet, the navigation mesh and crowd, sound offline).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_modules.hpp"
#include "menus/door_prompt.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/damage.hpp"
#include "platform/kit/door.hpp"
#include "platform/kit/hit_rules.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/physics/scene/character_controller.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/window/device_input.hpp"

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
    std::string strikes(float fromZ, float toZ) { return strikes({0.3f, 1.3f, fromZ}, {0.3f, 1.3f, toZ}); }
    std::string strikes(Vec3 from, Vec3 to) {
        RaycastHit hit;
        if (!physics::linecast(engine, from, to, hit, kBulletMask) || !hit.gameObject()) return "nothing";
        return hit.gameObject()->path();
    }
    void openFully() {
        door->Open();
        frames(static_cast<int>(door->openDuration * 60) + 15);
        ASSERT_EQ(door->openAmount(), 1.0f);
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
    // Open, no leaf stands in the doorway (the enemy itself may still be in it).
    EXPECT_EQ(y.strikes(5, 15).find("Door/"), std::string::npos) << y.strikes(5, 15);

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

// Wide open, the left leaf stands against the near side of the wall, reaching from its hinge
// at x = -1.2 about 1.2 m toward the player's side (z from 10 down to about 8.8).
constexpr float kBesideLeafZ = 9.35f; // between the wall's face and the open leaf's far end

TEST(Door, AnOpenLeafStopsAWalkerAndAShotWhileTheDoorwayStaysFree) {
    DoorYard y;
    y.enemy->setActive(false);
    y.openFully();

    // A shot along the wall, through where the leaf rests, strikes the leaf; the doorway's middle is clear.
    EXPECT_EQ(y.strikes({-4, 1.3f, kBesideLeafZ}, {0, 1.3f, kBesideLeafZ}), "Door/LeafLeft/Panel");
    EXPECT_EQ(y.strikes(5, 15), "nothing");

    // The player walks along the wall toward the doorway and is stopped by the leaf.
    y.player->setPosition({-3.5f, 0, kBesideLeafZ});
    y.frames(2);
    auto* walker = y.player->getComponent<CharacterController>();
    for (int i = 0; i < 90; ++i) {
        walker->Move({0.05f, 0, 0});
        y.frames(1);
    }
    EXPECT_LT(y.player->position().x, -1.5f) << "walked through the open leaf";
    EXPECT_GT(y.player->position().x, -2.1f) << "stopped short of it";

    // Paths along the wall go round the leaf's far end, not through it.
    std::vector<Vec3> corners;
    const NavMesh* mesh = y.engine.service<Navigation>()->mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->findPath({-3.5f, 0, kBesideLeafZ}, {-0.4f, 0, kBesideLeafZ}, corners));
    float nearest = kWallZ;
    for (const Vec3& c : corners) nearest = std::min(nearest, c.z);
    EXPECT_LT(nearest, 8.8f) << "the path cuts through the open leaf";
}

TEST(Door, AnOpenLeafTurnsSolidOnlyOnceNobodyStandsWhereItRests) {
    DoorYard y;
    y.enemy->setActive(false);
    // Standing where the left leaf comes to rest, inside the doorway's trigger.
    const Vec3 inTheWay{-1.5f, 0, 9.2f};
    y.player->setPosition(inTheWay);
    y.frames(2);
    y.openFully();
    y.frames(30);
    // Above the player's head, through the resting leaf.
    const Vec3 from{-4, 2.0f, 9.2f}, to{0, 2.0f, 9.2f};
    EXPECT_EQ(y.strikes(from, to), "nothing") << "the leaf turned solid on the player";
    EXPECT_LT(glm::length(y.player->position() - inTheWay), 0.05f) << "the player was shoved";

    y.player->setPosition({-3.5f, 0, 6});
    y.frames(20);
    EXPECT_TRUE(y.door->isOpen());
    EXPECT_EQ(y.strikes(from, to), "Door/LeafLeft/Panel");
}

// The hint on the HUD while the player faces a shut door within its reach, from either side.
TEST(Door, TheHudHintsAtUseOnlyFacingAShutDoorWithinReach) {
    const struct {
        const char* what;
        Vec3 at;
        float yaw;
        bool open;
        bool shown;
    } cases[] = {
        {"facing it from the near side", {0.5f, 0, 8}, 0, false, true},
        {"facing it from beyond", {-0.5f, 0, 12}, 180, false, true},
        {"turned away", {0.5f, 0, 8}, 180, false, false},
        {"out of reach", {0, 0, 6.5f}, 0, false, false},
        {"the door open", {0.5f, 0, 8}, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoorYard y;
        y.enemy->setActive(false);
        if (c.open) y.openFully();
        y.player->setPosition(c.at);
        y.player->setEulerAngles({0, c.yaw, 0});
        y.frames(3);
        const Text* hint = y.engine.scene().find("HUD/DoorHint")->getComponent<Text>();
        EXPECT_EQ(hint->enabled(), c.shown);
        if (c.shown) {
            EXPECT_EQ(hint->text, "Press E to open"); // the default key for Use
        }
    }
}

TEST(Door, TheHintNamesTheBoundKeyOrPadButtonOrLightsTheTouchUseButton) {
    DoorYard y;
    y.enemy->setActive(false);
    DeviceInput devices{y.engine.input(), InputSettings::defaults()};
    ASSERT_TRUE(devices.rebind("Use", "F"));
    devices.touch().setVisible(false);
    y.engine.provide<DeviceInput>(&devices);
    const Text* hint = y.engine.scene().find("HUD/DoorHint")->getComponent<Text>();
    const Image* button = y.engine.scene().find("HUD/UseButton")->getComponent<Image>();
    const Color unlit = button->color;
    const Color lit = y.engine.scene().find("HUD/DoorHint")->getComponent<DoorPrompt>()->litColor;

    y.player->setPosition({0.5f, 0, 8});
    y.frames(3);
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(hint->text, "Press F to open");
    EXPECT_EQ(button->color, unlit);

    // A pad button pressed: the hint names the pad's Use button; a key again: the key.
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    devices.handleEvent(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    devices.handleEvent(e);
    y.frames(2);
    EXPECT_EQ(hint->text, "Press RS to open");
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LSHIFT;
    devices.handleEvent(e);
    e.type = SDL_KEYUP;
    devices.handleEvent(e);
    y.frames(2);
    EXPECT_EQ(hint->text, "Press F to open");

    devices.touch().setVisible(true);
    y.frames(2);
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(hint->text, "Tap Use to open");
    EXPECT_EQ(button->color, lit);

    y.player->setEulerAngles({0, 180, 0});
    y.frames(2);
    EXPECT_FALSE(hint->enabled());
    EXPECT_EQ(button->color, unlit);
    y.engine.provide<DeviceInput>(nullptr);
}

} // namespace
