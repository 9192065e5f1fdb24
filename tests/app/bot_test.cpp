// The bot's grenades, seen by their effect on the first mission's guards: a grenade it throws
// at the two guards standing together lands among them and its blast kills both.
#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "app/bot.hpp"
#include "app/game_modules.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/npc_health.hpp"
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
        int killed;
        float farthest;  // metres from the blast to the farthest guard it killed
    };
    std::vector<Blast> blasts;
    std::vector<std::pair<GrenadeProjectile*, Vec3>> flying;
    std::vector<std::pair<NpcHealth*, float>> before;
    ASSERT_EQ(play([&](Engine& e) {
        // A grenade armed last frame and not now has gone off where it last was.
        for (auto& [g, at] : flying) {
            if (g->armed()) continue;
            int killed = 0;
            float farthest = 0;
            for (auto& [h, hp] : before)
                if (hp > 0 && h->hitPoints <= 0) {
                    ++killed;
                    farthest = std::max(farthest, glm::length(h->gameObject().position() - at));
                }
            blasts.push_back({at, killed, farthest});
        }
        flying.clear();
        for (GrenadeProjectile* g : e.findObjectsOfType<GrenadeProjectile>())
            if (g->armed()) flying.emplace_back(g, g->gameObject().position());
        before.clear();
        for (NpcHealth* h : guards(e)) before.emplace_back(h, h->hitPoints);
    }), 0) << "the mission was not won";
    ASSERT_FALSE(blasts.empty()) << "no grenade went off";
    EXPECT_EQ(blasts.front().killed, 2) << "the blast at " << blasts.front().at.x << ", " << blasts.front().at.z;
    EXPECT_LT(blasts.front().farthest, 3.0f) << "the grenade did not land among them";
}

} // namespace
} // namespace sf
