/*
 * Checks what a hit does to the player: how much a held weapon's block takes off, when the hooks
 * run and what the hit point label shows. A fixture builds a fresh engine with a player, a sword
 * in its inventory and an attacker, and runs one frame so that they are connected. The tests set
 * fields on the weapon and the player directly and then call ApplyDamage. Hit points, sound and
 * aim change within that call, while the label is read only after another frame.
 */
#include <gtest/gtest.h>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/register.hpp"
#include "platform/kit/weapon_inventory.hpp"

using namespace sf;

namespace {

// A weapon with the block settings a case needs.
class BlockingWeapon : public Component, public KitWeapon {
    SF_COMPONENT(BlockingWeapon)
public:
    bool blocks = true, meleeOnly = false, cancels = true;
    // The coverage of 0.45 lies between the cosine of 70 degrees (0.34) and that of 60 degrees
    // (0.50), so the cases below fall on either side of its edge.
    float defense = 0.5f, rate = 0.1f, coverage = 0.45f;
    double lastShot = -1;
    AudioClip* sound = nullptr;
    bool isOwned() const override { return true; }
    bool aimBlocks() const override { return blocks; }
    float blockDefense() const override { return defense; }
    bool blocksMeleeOnly() const override { return meleeOnly; }
    float fireInterval() const override { return rate; }
    double lastAttackTime() const override { return lastShot; }
    float blockCone() const override { return coverage; }
    const AudioClip* blockClip() const override { return sound; }
    bool hitEndsBlock() const override { return cancels; }
    static void describe(TypeBuilder<BlockingWeapon>&) {}
};

// Notes each hook with the hit points at that moment, cut to whole numbers, so one list shows both
// the order of the calls and whether the damage was already taken off. The "hp" prefix sets its
// label apart from the kit's own.
class Recorder : public PlayerCharacterHooks {
public:
    std::vector<std::string> calls;
    void hitStarting(PlayerCharacter& p) override { calls.push_back("start " + std::to_string(int(p.hitPoints))); }
    void hitApplied(PlayerCharacter& p) override { calls.push_back("end " + std::to_string(int(p.hitPoints))); }
    std::string hitPointsLabel(float hp) const override { return "hp" + std::to_string(int(hp)); }
};

// The player at the origin facing +Z, holding a blocking weapon drawn by its inventory.
class PlayerHit : public ::testing::Test {
protected:
    void SetUp() override {
        registerKitComponents();
        ComponentRegistry::global().add<BlockingWeapon>();
        GameObject* label = e.createObject("HitPoints");
        // The player is never handed this text; a test below expects it to have been found, and
        // this tag is what marks it.
        label->tag = "PlayerHealthTag";
        text = label->addComponent<Text>();
        GameObject* p = e.createObject("Player");
        source = p->addComponent<AudioSource>();
        player = p->addComponent<PlayerCharacter>();
        GameObject* root = e.createObject("Weapons", p);
        GameObject* sword = e.createObject("Sword", root);
        weapon = sword->addComponent<BlockingWeapon>();
        weapon->sound = &clip;
        root->addComponent<WeaponInventory>()->weapons = {sword};
        attacker = e.createObject("Attacker");
        // By the end of this frame the inventory has drawn the sword and the player knows its
        // label and audio source, which the tests rely on.
        e.frame(1 / 60.f);
    }
    Engine e;
    AudioClip clip;
    Text* text = nullptr;
    AudioSource* source = nullptr;
    PlayerCharacter* player = nullptr;
    BlockingWeapon* weapon = nullptr;
    GameObject* attacker = nullptr;
};

TEST_F(PlayerHit, TheHeldWeaponsBlockRule) {
    enum Where { Front, Behind, Side60, Side70, NoAttacker };
    struct Case {
        const char* what;
        Where where;
        bool melee = true, zoomed = true, blocks = true, meleeOnly = false, justShot = false, cancels = true;
        // The share of the damage that is stopped: of 20 points, 0.5 lets 10 through and 0.75 lets
        // 5 through.
        float defense = 0.5f;
        float damageTaken;
        // The aim ends even when the hit gets through, as from behind, provided the weapon's aim
        // blocks and a hit cancels it. It lasts only where one of those two is off.
        bool sound, zoomedAfter;
    };
    const Case cases[] = {
        {"front", Front, true, true, true, false, false, true, 0.5f, 10, true, false},
        {"behind", Behind, true, true, true, false, false, true, 0.5f, 20, false, false},
        {"60 degrees aside", Side60, true, true, true, false, false, true, 0.5f, 10, true, false},
        {"70 degrees aside", Side70, true, true, true, false, false, true, 0.5f, 20, false, false},
        {"no attacker", NoAttacker, true, true, true, false, false, true, 0.5f, 20, false, false},
        {"shot, melee only", Front, false, true, true, true, false, true, 0.5f, 20, false, false},
        {"shot, any hit", Front, false, true, true, false, false, true, 0.5f, 10, true, false},
        {"melee, melee only", Front, true, true, true, true, false, true, 0.5f, 10, true, false},
        {"within the fire rate", Front, true, true, true, false, true, true, 0.5f, 20, false, false},
        {"not holding the block", Front, true, false, true, false, false, true, 0.5f, 20, false, false},
        {"no defense", Front, true, true, true, false, false, true, 0, 20, false, false},
        {"hit keeps the block", Front, true, true, true, false, false, false, 0.5f, 10, true, true},
        {"aim does not block", Front, true, true, false, false, false, true, 0.5f, 20, false, true},
        {"stops most", Front, true, true, true, false, false, true, 0.75f, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float rad = glm::radians(c.where == Side60 ? 60.f : 70.f);
        // The player faces +Z, so the side positions are turned away from that axis by the angle,
        // 5 units out: 60 degrees gives about (4.33, 0, 2.5). The case without an attacker also
        // lands here, but its position is not used.
        attacker->setPosition(c.where == Front    ? Vec3{0, 0, 5}
                              : c.where == Behind ? Vec3{0, 0, -5}
                                                  : Vec3{5 * std::sin(rad), 0, 5 * std::cos(rad)});
        weapon->blocks = c.blocks;
        weapon->meleeOnly = c.meleeOnly;
        weapon->cancels = c.cancels;
        weapon->defense = c.defense;
        // With a fire interval of 0.1 s, a shot 0.05 s ago still prevents the block and one 0.2 s
        // ago no longer does.
        weapon->lastShot = c.justShot ? e.time().time - 0.05 : e.time().time - 0.2;
        // Aim and hit points are set anew for each case, because the hit before may have changed
        // both.
        player->zoomed = c.zoomed;
        player->hitPoints = 100;
        // The count runs on through all cases, so only the difference belongs to this hit.
        const int before = source->oneShotCount;
        player->ApplyDamage(20, c.where == NoAttacker ? nullptr : attacker, c.melee);
        EXPECT_FLOAT_EQ(player->hitPoints, 100 - c.damageTaken);
        EXPECT_EQ(source->oneShotCount - before, c.sound ? 1 : 0);
        EXPECT_EQ(player->zoomed, c.zoomedAfter);
    }
    EXPECT_EQ(source->lastOneShot, &clip);
}

TEST_F(PlayerHit, HooksRunAroundEveryHitAndTheKitLeavesADeadPlayerAlone) {
    Recorder hooks;
    player->setHooks(&hooks);
    player->hitPoints = 30;
    player->ApplyDamage(25, nullptr, false);
    player->ApplyDamage(25, nullptr, false);
    player->ApplyDamage(25, nullptr, false); // below 1: the start step only
    // 30 less 25 is 5, and 5 less 25 is -20. The third hit adds only its start step, and the label
    // below still shows -20, so it took nothing off.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"start 30", "end 5", "start 5", "end -20", "start -20"}));
    e.frame(1 / 60.f);
    EXPECT_EQ(text->text, "hp-20");
    // The recorder is a local that ends before the engine does, so the player must let go of it
    // first.
    player->setHooks(nullptr);
}

TEST_F(PlayerHit, AnInvulnerablePlayerKeepsItsHitPointsAndTheKitLabelShowsThem) {
    EXPECT_EQ(player->hitPointsText, text);
    EXPECT_EQ(player->effectsSource, source);
    player->invulnerable = true;
    player->ApplyDamage(40, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    player->invulnerable = false;
    player->ApplyDamage(32.4f, nullptr, false);
    e.frame(1 / 60.f);
    // 100 less 32.4 leaves 67.6, which is rounded to 68 and not cut to 67.
    EXPECT_EQ(text->text, "68");
    // Whole hit points, never a negative zero.
    const std::pair<float, const char*> labels[] = {{-0.3f, "0"}, {-0.5f, "0"}, {0, "0"}, {-10, "-10"}, {57.6f, "58"}};
    for (auto [hitPoints, label] : labels) {
        // Written straight to the field without a hit: the label follows the value on the next
        // frame, whatever changed it.
        player->hitPoints = hitPoints;
        e.frame(1 / 60.f);
        EXPECT_EQ(text->text, label) << hitPoints;
    }
}

} // namespace
