// The things a shot or a blast can hurt: an enemy through its body parts, barrels that
// chain, mines, crates and fruit. The engine steps a real physics world where a case needs
// one (triggers, falling).
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/body_part_hitbox.hpp"
#include "platform/kit/breakable_prop.hpp"
#include "platform/kit/explosive_prop.hpp"
#include "platform/kit/falling_apple.hpp"
#include "platform/kit/kit_body.hpp"
#include "platform/kit/land_mine.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/register.hpp"
#include "platform/physics/scene/character_controller.hpp"
#include "platform/physics/scene/register.hpp"
#include "platform/physics/scene/scene_physics.hpp"

using namespace sf;

namespace {

// Colliders are built with their shape when they are added; these set the shape first.
template <class C, class F> C* addShaped(GameObject* o, F&& shape) {
    auto* c = o->addComponent<C>();
    shape(*c);
    c->shapeChanged();
    return c;
}

// Stands in for the game's body remover.
class BodyRecorder : public Component, public KitBody {
    SF_COMPONENT(BodyRecorder)
public:
    // Counts the calls, so a body placed twice shows up as 2.
    int placed = 0;
    bool remove = false;
    float stayTime = 0;
    void bodyPlaced(bool r, float s) override {
        ++placed;
        remove = r;
        stayTime = s;
    }
    static void describe(TypeBuilder<BodyRecorder>&) {}
};

class Receivers : public ::testing::Test {
protected:
    Receivers() {
        registerPhysicsComponents();
        registerKitComponents();
        engine.provide<DamageRegistry>(&registry);
        GameObject* floor = engine.createObject("Floor");
        // The box is 1 high and centred half a metre down, which puts the floor's surface at y =
        // 0.
        floor->setPosition({0, -0.5f, 0});
        addShaped<BoxCollider>(floor, [](BoxCollider& b) { b.size = {60, 1, 60}; });
    }
    // Members are destroyed in reverse order, the registry and the physics before the engine.
    // Unloading here takes the scene's components down while both still exist; keep it, and keep
    // the engine declared first, since the physics is built on it.
    ~Receivers() override { engine.unloadScene(); }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so a product that falls just below a whole
        // number does not lose one.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.frame(1.0f / 60);
    }

    // An enemy at `at` with a head, a torso and a leg on the NPC layer.
    struct Enemy {
        NpcController* controller;
        NpcHealth* health;
        BodyPartHitbox *head, *torso, *leg;
        BodyRecorder* body;
    };
    // Builds a root with the controller, the health and the body recorder, and three children that
    // carry only a box and a hitbox. A hit on a child reaches the health through the controller
    // set in npcController, so a part without that link would not belong to this enemy.
    Enemy enemy(Vec3 at) {
        GameObject* root = engine.createObject("Enemy");
        root->setPosition(at);
        Enemy en{};
        en.controller = root->addComponent<NpcController>();
        en.health = root->addComponent<NpcHealth>();
        en.body = root->addComponent<BodyRecorder>();
        auto part = [&](const char* name, float y, float multiplier) {
            GameObject* o = engine.createObject(name, root);
            o->layer = 13;
            o->localPosition = {0, y, 0};
            addShaped<BoxCollider>(o, [](BoxCollider& b) { b.size = {0.4f, 0.4f, 0.4f}; });
            auto* h = o->addComponent<BodyPartHitbox>();
            h->npcController = en.controller;
            // Scales the damage for this part: the head takes four times the amount, the leg half.
            h->damageMultiplier = multiplier;
            return h;
        };
        en.head = part("Head", 1.7f, 4);
        en.torso = part("Torso", 1.2f, 1);
        en.leg = part("Leg", 0.5f, 0.5f);
        return en;
    }
    PlayerCharacter* player(Vec3 at) {
        GameObject* p = engine.createObject("Player");
        p->tag = "Player";
        p->setPosition(at);
        // The capsule is centred 1 above the object, so `at` is a point on the ground and not the
        // middle of the body.
        addShaped<CharacterController>(p, [](CharacterController& c) { c.center = {0, 1, 0}; });
        return p->addComponent<PlayerCharacter>();
    }
    ExplosiveProp* barrel(Vec3 at) {
        GameObject* b = engine.createObject("Barrel");
        b->setPosition(at);
        // 1.2 high, so a barrel placed at y = 0.6 stands exactly on the floor.
        addShaped<BoxCollider>(b, [](BoxCollider& c) { c.size = {0.8f, 1.2f, 0.8f}; });
        b->addComponent<Renderer>()->mesh = "cylinder";
        return b->addComponent<ExplosiveProp>();
    }

    Engine engine;
    ScenePhysics physics{engine};
    DamageRegistry registry;
};

TEST_F(Receivers, BodyPartsPassTheirShareToTheEnemyOnlyWhileItsControllerIsEnabled) {
    struct Case {
        const char* part;
        bool controllerEnabled;
        float hitPointsAfter;
    };
    const Case cases[] = {
        {"Head", true, 60},  // 10 x 4
        {"Torso", true, 90}, // 10 x 1
        {"Leg", true, 95},   // 10 x 0.5
        {"Head", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + (c.controllerEnabled ? "" : ", controller disabled"));
        Enemy en = enemy({0, 0, 5});
        en.controller->setEnabled(c.controllerEnabled);
        BodyPartHitbox* part = std::string(c.part) == "Head" ? en.head : std::string(c.part) == "Torso" ? en.torso : en.leg;
        part->ApplyDamage(10, {0, 0, 1}, {0, 1.6f, 0}, nullptr, true, false);
        EXPECT_FLOAT_EQ(en.health->hitPoints, c.hitPointsAfter);
        // The next case puts its enemy at the same spot, so this one is removed and a frame run
        // before that.
        engine.destroy(&en.health->gameObject());
        engine.frame(1.0f / 60);
    }
}

TEST_F(Receivers, AnEnemyDiesOnceAndPutsItsBodyInTheWorld) {
    Enemy en = enemy({0, 0, 5});
    en.health->bodyStayTime = 9;
    en.head->ApplyDamage(20, {0, 0, 1}, {0, 1.6f, 0}, nullptr, true, false); // 80 of 100
    EXPECT_FALSE(en.health->dead());
    EXPECT_EQ(en.body->placed, 0);
    // Goes straight to the health, so no part's multiplier applies: the 20 points left become -5.
    en.health->ApplyDamage(25, {0, 0, 1}, {0, 1.6f, 0}, nullptr, true, false, nullptr, 0);
    EXPECT_TRUE(en.health->dead());
    EXPECT_FALSE(en.controller->enabled()); // the weapons no longer hurt it
    EXPECT_EQ(en.body->placed, 1);
    EXPECT_TRUE(en.body->remove);
    EXPECT_FLOAT_EQ(en.body->stayTime, 9);
    // Further hits on the dead change nothing.
    en.health->ApplyDamage(50, {0, 0, 1}, {0, 1.6f, 0}, nullptr, true, false, nullptr, 0);
    en.torso->ApplyDamage(50, {0, 0, 1}, {0, 1.6f, 0}, nullptr, true, false);
    EXPECT_EQ(en.body->placed, 1);
    // The value is not raised to 0 at death, and it stays at -5 through both later hits, the
    // direct one and the one through the torso.
    EXPECT_FLOAT_EQ(en.health->hitPoints, -5);
}

TEST_F(Receivers, ABarrelBurnsThenExplodesAndSetsOffTheNextOneInReach) {
    ExplosiveProp* first = barrel({0, 0.6f, 0});
    ExplosiveProp* second = barrel({4, 0.6f, 0});   // within the first's 6 m
    // 8 m from the first barrel and 4 m from the second, so it can only be reached through the
    // chain.
    ExplosiveProp* third = barrel({8, 0.6f, 0});    // only within the second's
    ExplosiveProp* far = barrel({20, 0.6f, 0});
    PlayerCharacter* near = player({2, 0, 3});
    Enemy en = enemy({-3, 0, 0});
    engine.frame(1.0f / 60);

    first->ApplyDamage(15);
    // One hit of 15 is not enough to light the barrel; the second brings the total to 30 and does.
    EXPECT_FALSE(first->burning());
    first->ApplyDamage(15);
    EXPECT_TRUE(first->burning());
    seconds(1.9);
    EXPECT_FALSE(first->exploded());
    EXPECT_FLOAT_EQ(near->hitPoints, 100);
    // Together with the 1.9 s this makes 123 frames, or 2.05 s, just past the burning time.
    seconds(0.15); // 2 s of burning
    EXPECT_TRUE(first->exploded());
    EXPECT_LT(near->hitPoints, 100);
    EXPECT_LT(en.health->hitPoints, 100);
    // The blast lights its neighbour but does not explode it in the same instant.
    EXPECT_TRUE(second->burning());
    EXPECT_FALSE(third->burning());
    seconds(0.3);
    // A barrel lit by a blast goes off within 0.3 s, not after the 2 s that one lit by hits burns
    // for.
    EXPECT_TRUE(second->exploded());
    seconds(0.3);
    EXPECT_TRUE(third->exploded());
    EXPECT_FALSE(far->burning());
    EXPECT_FALSE(far->exploded());
    // An exploded barrel is out of sight and out of the world.
    EXPECT_FALSE(first->gameObject().getComponent<Renderer>()->enabled());
    EXPECT_FALSE(first->gameObject().getComponent<BoxCollider>()->enabled());
}

TEST_F(Receivers, ABlastHurtsLessWithDistanceAndNothingBeyondItsRadius) {
    PlayerCharacter* a = player({1, 0, 0});
    PlayerCharacter* b = player({4, 0, 0});
    PlayerCharacter* c = player({0, 0, 7});
    engine.frame(1.0f / 60);
    Explosion blast;
    blast.centre = {0, 0.9f, 0};
    blast.radius = 6;
    blast.damage = 60;
    explode(engine, blast);
    // The damage falls in a straight line to zero at the radius: 1 m away it is 60 x 5/6 = 50, and
    // 4 m away 60 x 2/6 = 20, leaving 50 and 80. The blast's centre is 0.9 up, yet the distances
    // count as exactly 1 and 4, so the height adds nothing here.
    EXPECT_NEAR(a->hitPoints, 100 - 60 * (1 - 1 / 6.f), 1e-3);
    EXPECT_NEAR(b->hitPoints, 100 - 60 * (1 - 4 / 6.f), 1e-3);
    // 7 m away, outside the radius of 6, so not a single point is lost.
    EXPECT_FLOAT_EQ(c->hitPoints, 100);
}

TEST_F(Receivers, AWallShieldsWhatStandsBehindItFromABlast) {
    // A barrel between two crates at the same distance; a wall stands before one of them,
    // and a person crouches behind it too.
    ExplosiveProp* b = barrel({0, 0.6f, 0});
    GameObject* wall = engine.createObject("Wall");
    wall->setPosition({2, 1.5f, 0});
    // Reaches from the floor to y = 3 and from z = -2 to 2. The line from the barrel to the player
    // at {3, 0, 1} crosses it at about z = 0.67, well inside its edges.
    addShaped<BoxCollider>(wall, [](BoxCollider& c) { c.size = {0.3f, 3, 4}; });
    auto crate = [&](const char* name, Vec3 at) {
        GameObject* o = engine.createObject(name);
        o->setPosition(at);
        o->addComponent<Renderer>()->mesh = "box";
        o->addComponent<BoxCollider>();
        auto* prop = o->addComponent<BreakableProp>();
        prop->hitPoints = 20;
        return prop;
    };
    BreakableProp* hidden = crate("Hidden", {3.5f, 0.5f, 0});
    // Mirrors the hidden crate across the barrel, and the two players mirror each other as well,
    // so the wall is the only difference between the sides.
    BreakableProp* open = crate("Open", {-3.5f, 0.5f, 0});
    PlayerCharacter* behind = player({3, 0, 1});
    PlayerCharacter* inOpen = player({-3, 0, 1});
    engine.frame(1.0f / 60);

    b->ApplyDamage(30);
    // The burning time of 2 s and a little more for the blast to take effect.
    seconds(2.2);
    ASSERT_TRUE(b->exploded());
    EXPECT_TRUE(open->broken());
    EXPECT_FALSE(hidden->broken());
    EXPECT_LT(inOpen->hitPoints, 70);
    EXPECT_FLOAT_EQ(behind->hitPoints, 100);

    // Without the wall the same blast reaches both.
    engine.destroy(wall);
    // The first barrel is spent, so a new one takes its place. The hidden crate and the player
    // behind the wall came through the first blast unharmed, so what they lose below is the work
    // of this one.
    ExplosiveProp* again = barrel({0, 0.6f, 0});
    engine.frame(1.0f / 60);
    again->ApplyDamage(30);
    seconds(2.2);
    ASSERT_TRUE(again->exploded());
    EXPECT_TRUE(hidden->broken());
    EXPECT_LT(behind->hitPoints, 70);
}

TEST_F(Receivers, AMineArmsThenGoesOffUnderThePlayerOrWhenShot) {
    auto mine = [&](Vec3 at) {
        GameObject* m = engine.createObject("Mine");
        m->setPosition(at);
        addShaped<SphereCollider>(m, [](SphereCollider& c) {
            c.radius = 0.6f;
            // As a trigger the sphere reports the player's touch without blocking the way.
            c.setTrigger(true);
        });
        return m->addComponent<LandMine>();
    };
    LandMine* stepped = mine({0, 0.05f, 0});
    // 10 m to the side, so the other mine's blast leaves it alone and it can be tested by itself
    // afterwards.
    LandMine* shot = mine({10, 0.05f, 0});
    PlayerCharacter* p = player({0, 0.1f, -3});
    auto* capsule = p->gameObject().getComponent<CharacterController>();
    engine.frame(1.0f / 60);
    EXPECT_FALSE(stepped->armed());
    seconds(1.1);
    // Not armed after one frame but armed after 1.1 s; the player stays 3 m away until then.
    EXPECT_TRUE(stepped->armed());

    for (int i = 0; i < 60 && !stepped->exploded(); ++i) {
        // The step down keeps the capsule on the floor while it walks 0.1 m a frame. Sixty frames
        // make 6 m, enough to cross the mine from 3 m in front of it, so the loop ends even if
        // nothing explodes.
        capsule->Move({0, -0.05f, 0.1f});
        engine.frame(1.0f / 60);
    }
    EXPECT_TRUE(stepped->exploded());
    EXPECT_LT(p->hitPoints, 100);
    EXPECT_FALSE(shot->exploded());

    shot->ApplyDamage(10);
    // A shot mine gets a short time to go off; the explosion need not happen inside ApplyDamage.
    seconds(0.3);
    EXPECT_TRUE(shot->exploded());
}

TEST_F(Receivers, ACrateBreaksIntoFlyingPiecesThatGoAfterTheirTime) {
    GameObject* crate = engine.createObject("Crate");
    crate->setPosition({0, 0.5f, 0});
    crate->addComponent<Renderer>()->mesh = "box";
    crate->addComponent<BoxCollider>();
    auto* prop = crate->addComponent<BreakableProp>();
    prop->hitPoints = 25;
    prop->pieceCount = 5;
    engine.frame(1.0f / 60);
    // Leaves 5 of the 25 hit points, so the crate holds; the next hit of 10 breaks it.
    prop->ApplyDamage(20);
    EXPECT_FALSE(prop->broken());
    prop->ApplyDamage(10);
    EXPECT_TRUE(prop->broken());
    EXPECT_FALSE(crate->getComponent<Renderer>()->enabled());
    EXPECT_FALSE(crate->getComponent<BoxCollider>()->enabled());
    seconds(0.5);
    std::vector<GameObject*> pieces;
    // The pieces are roots of the scene and not children of the crate, so they are looked for here
    // by name.
    for (GameObject* o : engine.scene().roots())
        if (o->name == "Crate piece") pieces.push_back(o);
    ASSERT_EQ(pieces.size(), 5u);
    float spread = 0;
    // Measured flat from the origin, where the crate stood, so falling does not count. Only the
    // farthest piece has to pass the limit.
    for (GameObject* o : pieces) spread = std::max(spread, glm::length(Vec3(o->position().x, 0, o->position().z)));
    EXPECT_GT(spread, 0.6f); // flown apart beyond the crate's own half metre
    seconds(4);
    // By now 4.5 s have passed since the crate broke, and the hidden crate itself has been removed
    // along with its pieces.
    EXPECT_EQ(engine.scene().find("Crate"), nullptr);
    EXPECT_EQ(engine.scene().find("Crate piece"), nullptr);
}

TEST_F(Receivers, AnAppleHangsUntilItIsHitThenFalls) {
    GameObject* tree = engine.createObject("Tree");
    GameObject* apple = engine.createObject("Apple", tree);
    apple->setPosition({0, 3, 0});
    addShaped<SphereCollider>(apple, [](SphereCollider& c) { c.radius = 0.1f; });
    // A kinematic body is not moved by gravity, which is what keeps the apple in place until it is
    // hit.
    apple->addComponent<Rigidbody>()->setKinematic(true);
    auto* fruit = apple->addComponent<FallingApple>();
    seconds(0.5);
    // A free body would have dropped more than a metre in this half second.
    EXPECT_NEAR(apple->position().y, 3, 1e-4);
    fruit->ApplyDamage(1);
    seconds(1.5);
    // The hit also takes the apple off the tree, so it no longer moves with its former parent.
    EXPECT_EQ(apple->parent(), nullptr);
    // Falling 3 m takes about 0.8 s, so after 1.5 s the apple has reached the floor; at rest its
    // centre is one radius, 0.1, above it.
    EXPECT_LT(apple->position().y, 0.3f);
}

} // namespace
