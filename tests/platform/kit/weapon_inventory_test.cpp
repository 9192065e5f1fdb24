/*
 * Plays an inventory of fake weapons through button presses and short frames, and checks which
 * slot is current, which weapon objects are active and how often one was drawn. build must run
 * first in a test, since it makes the player, the weapons and the inventory that the other helpers
 * use. A press only starts a switch, so settle follows it where the finished switch matters.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/register.hpp"
#include "platform/kit/weapon_inventory.hpp"

using namespace sf;

namespace {

class FakeWeapon : public Component, public KitWeapon {
    SF_COMPONENT(FakeWeapon)
public:
    bool owned = false, cycles = true;
    int drawCount = 0;
    bool isOwned() const override { return owned; }
    bool cyclesInSelection() const override { return cycles; }
    void drawn() override { ++drawCount; }
    static void describe(TypeBuilder<FakeWeapon>&) {}
};

class Inventory : public ::testing::Test {
protected:
    // Slots 0..3; owned and cycling flags per slot.
    void build(std::vector<bool> owned, std::vector<bool> cycles = {}) {
        registerKitComponents();
        ComponentRegistry::global().add<FakeWeapon>();
        player = e.createObject("Player");
        player->addComponent<PlayerInput>();
        for (size_t i = 0; i < owned.size(); ++i) {
            GameObject* w = e.createObject("W" + std::to_string(i), player);
            auto* f = w->addComponent<FakeWeapon>();
            f->owned = owned[i];
            // With no list given every weapon takes part in the cycle; a list that is given needs
            // an entry for each slot.
            f->cycles = cycles.empty() || cycles[i];
            slots.push_back(w);
            fakes.push_back(f);
        }
        inv = player->addComponent<WeaponInventory>();
        // Filled before the first frame, so that by the end of build the first owned weapon is
        // already out.
        inv->weapons = slots;
        e.frame(1 / 60.f);
    }
    void press(std::string_view button) {
        e.input().setButton(button, true);
        e.frame(1 / 60.f);
        // A frame with the button up lets the next press of the same button count as a new one.
        e.input().setButton(button, false);
        e.frame(1 / 60.f);
    }
    // A switch puts the held weapon away first; this runs until it is over.
    void settle() {
        // Ends after at most 60 frames, one second, so a switch that never finishes fails the
        // checks instead of hanging the test.
        for (int i = 0; i < 60 && inv->switching; ++i) e.frame(1 / 60.f);
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (auto* w : slots) out.push_back(w->activeSelf());
        return out;
    }
    Engine e;
    GameObject* player = nullptr;
    WeaponInventory* inv = nullptr;
    std::vector<GameObject*> slots;
    std::vector<FakeWeapon*> fakes;
};

TEST_F(Inventory, DrawsTheFirstOwnedWeaponAndOnlyIt) {
    build({false, true, true, false});
    EXPECT_EQ(inv->current(), 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(fakes[1]->drawCount, 1);
}

TEST_F(Inventory, CyclesThroughOwnedCyclingWeaponsBothWaysAndWraps) {
    build({true, false, true, true}, {true, true, false, true});
    EXPECT_EQ(inv->current(), 0);
    press(inputs::nextWeapon);
    settle();
    EXPECT_EQ(inv->current(), 3); // slot 1 not owned, slot 2 out of the cycle
    press(inputs::nextWeapon);
    settle();
    EXPECT_EQ(inv->current(), 0);
    press(inputs::previousWeapon);
    settle();
    EXPECT_EQ(inv->current(), 3);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(Inventory, ASwitchHolstersTheHeldWeaponBeforeDrawingTheNext) {
    build({true, true});
    inv->holsterTime = 0.25f;
    press(inputs::nextWeapon);
    // Still putting the first weapon away: it is shown, the second is not drawn yet.
    EXPECT_TRUE(inv->switching);
    // press has run two frames, 0.033 s of the 0.25 s.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    EXPECT_EQ(fakes[1]->drawCount, 0);
    for (int i = 0; i < 14; ++i) e.frame(1 / 60.f); // 0.27 s since the press
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(fakes[1]->drawCount, 1);
    settle();
    EXPECT_FALSE(inv->switching);
}

TEST_F(Inventory, RefusesUnownedSlots) {
    build({true, false});
    inv->SelectWeapon(1);
    // Beyond the two slots there are: refused like the unowned one, with no change.
    inv->SelectWeapon(7);
    EXPECT_EQ(inv->current(), 0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
}

TEST_F(Inventory, HidesEveryWeaponWhenNoneIsOwned) {
    build({false, false});
    EXPECT_EQ(inv->current(), -1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    // With nothing owned, the search for a next weapon must come to an end and leave -1.
    press(inputs::nextWeapon);
    EXPECT_EQ(inv->current(), -1);
}

} // namespace
