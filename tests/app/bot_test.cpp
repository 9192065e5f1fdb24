// The bot against the first mission's guards: a grenade it throws at the two guards standing
// together lands among them, and after its blast both are dead; with a guard at arm's reach it draws
// the katana, cuts it down and takes its gun up again for the rest; and it plays on to the end
// while the bodies of the guards it shot are taken away under it.
#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "app/bot.hpp"
#include "app/game_modules.hpp"
#include "mission/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {
namespace {

class BotFight : public ::testing::Test {
protected:
    static EngineOptions registered() {
        registerGameComponents();
        return EngineOptions{7, {}, true};
    }
    // Plays chapter 1's first mission with `watch` called after every frame.
    int play(std::function<void(Engine&)> watch) {
        BotSettings s;
        s.chapter = 1;
        s.level = 1;
        s.timeLimit = 60;
        s.afterFrame = std::move(watch);
        std::ostringstream out;
        return runBot(engine, prefs, s, out);
    }
    static std::vector<NpcHealth*> guards(Engine& e) { return e.findObjectsOfType<NpcHealth>(); }

    Engine engine{registered()};
    MemoryPreferenceStore prefs;
    GameServices services{engine, prefs, true};
};

TEST_F(BotFight, AGrenadeThrownAtTheGuardsStandingTogetherKillsThemBoth) {
    prefs.setInt(progress::keys::grenate[0], 1);  // the first grenade bought
    struct Blast {
        Vec3 at;
        int killed;      // guards the blast itself killed
        int down;        // guards alive at the throw that lie dead within 3 m of the blast after it
    };
    std::vector<Blast> blasts;
    struct Flying {
        GrenadeProjectile* grenade;
        Vec3 at;
        std::vector<NpcHealth*> aliveAtThrow;
    };
    std::vector<Flying> flying;
    std::vector<std::pair<NpcHealth*, float>> before;
    ASSERT_EQ(play([&](Engine& e) {
        // A grenade armed last frame and not now has gone off where it last was. The bot keeps
        // shooting while it flies, so a guard it aimed at may fall to a bullet just before.
        for (auto it = flying.begin(); it != flying.end();) {
            if (it->grenade->armed()) {
                it->at = it->grenade->gameObject().position();
                ++it;
                continue;
            }
            Blast b{it->at, 0, 0};
            for (auto& [h, hp] : before)
                if (hp > 0 && h->hitPoints <= 0) ++b.killed;
            for (NpcHealth* h : it->aliveAtThrow) {
                if (h->hitPoints <= 0 && glm::length(h->gameObject().position() - it->at) < 3.0f) ++b.down;
            }
            blasts.push_back(b);
            it = flying.erase(it);
        }
        for (GrenadeProjectile* g : e.findObjectsOfType<GrenadeProjectile>()) {
            if (!g->armed() || std::any_of(flying.begin(), flying.end(), [&](const Flying& f) { return f.grenade == g; }))
                continue;
            Flying f{g, g->gameObject().position(), {}};
            for (NpcHealth* h : guards(e))
                if (h->hitPoints > 0) f.aliveAtThrow.push_back(h);
            flying.push_back(std::move(f));
        }
        before.clear();
        for (NpcHealth* h : guards(e)) before.emplace_back(h, h->hitPoints);
    }), 0) << "the mission was not won";
    ASSERT_FALSE(blasts.empty()) << "no grenade went off";
    const Blast& first = blasts.front();
    EXPECT_GE(first.killed, 1) << "the blast at " << first.at.x << ", " << first.at.z << " killed no one";
    EXPECT_EQ(first.down, 2) << "the grenade at " << first.at.x << ", " << first.at.z << " did not land among them";
}

TEST_F(BotFight, CutsDownAGuardAtArmsReachWithTheKatanaAndShootsTheRestWithTheGun) {
    prefs.setInt(progress::keys::medeival[1], 2);  // the katana bought
    bool placed = false;
    std::vector<std::pair<NpcHealth*, float>> before;
    std::vector<std::string> killedWith;  // the weapon drawn as each guard fell
    ASSERT_EQ(play([&](Engine& e) {
        GameObject* player = e.findWithTag("Player");
        std::vector<NpcHealth*> now = guards(e);
        if (player == nullptr || now.empty()) return;
        if (!placed) {
            // The player stands a step behind the first guard, which faces away.
            GameObject& guard = now.front()->gameObject();
            player->setPosition(guard.position() - guard.forward() * 1.5f);
            placed = true;
        }
        auto* inventory = player->getComponentInChildren<WeaponInventory>();
        const int slot = inventory != nullptr ? inventory->current() : -1;
        const GameObject* drawn = slot >= 0 ? inventory->weapons[static_cast<size_t>(slot)] : nullptr;
        for (auto& [h, hp] : before)
            for (NpcHealth* alive : now)
                if (alive == h && hp > 0 && h->hitPoints <= 0)
                    killedWith.push_back(drawn != nullptr ? drawn->name : "none");
        before.clear();
        for (NpcHealth* h : now) before.emplace_back(h, h->hitPoints);
    }), 0) << "the mission was not won";
    ASSERT_GE(killedWith.size(), 2u);
    EXPECT_EQ(killedWith.front(), "Katana") << "the guard at arm's reach";
    EXPECT_EQ(killedWith.back(), "Gun1") << "the last guard, further off";
}

// The bodies go a moment after each death, while the bot still fights, collects and plants:
// what it keeps of an enemy from frame to frame must not outlive the enemy's object.
TEST_F(BotFight, PlaysOnWhileTheBodiesOfTheGuardsItShotAreTakenAway) {
    int removedWhilePlaying = 0;
    size_t seen = 0;
    ASSERT_EQ(play([&](Engine& e) {
        std::vector<NpcHealth*> now = guards(e);
        for (NpcHealth* h : now) h->bodyStayTime = 0.1f;
        const bool playing = GameManager::instance != nullptr && !GameManager::instance->isMissionComplete;
        if (playing && now.size() < seen) removedWhilePlaying += static_cast<int>(seen - now.size());
        seen = now.size();
    }), 0) << "the mission was not won";
    EXPECT_GE(removedWhilePlaying, 2) << "the guards' bodies were not taken away during the mission";
}

} // namespace
} // namespace sf
