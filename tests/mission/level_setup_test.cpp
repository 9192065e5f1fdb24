/*
 * Runs one frame of a small hand-built level and checks which chapter, mission and objectives
 * panel end up active, where the player stands and what was logged. The chosen chapter and mission
 * come from integers in the world's store, so each case writes its keys, builds the objects, then
 * steps the frame. The level, spawn and objectives components are wired to parallel lists, and the
 * table covers absent keys and out-of-range values as well as valid choices.
 */
#include <gtest/gtest.h>

#include "mission/level_manager.hpp"
#include "mission/objectives_manager.hpp"
#include "mission/player_spwaner.hpp"
#include "mission_world.hpp"
#include "platform/core/log.hpp"

using namespace sf;

namespace {

// Chapter c has c + 3 missions; spawn point m of chapter c stands at x = 10c + m.
struct LevelWorld {
    missiontest::MissionWorld w;
    std::vector<GameObject*> chapters;
    // Indexed [chapter][mission] alike, so one pair names a mission root, its spawn point and its
    // panel.
    std::vector<std::vector<GameObject*>> missions, spawns, panels;
    GameObject* player = nullptr;
    GameObject* weapon = nullptr;

    void build() {
        auto* lm = w.e.createObject("Level")->addComponent<LevelManager>();
        auto* sp = w.e.createObject("Spawner")->addComponent<PlayerSpwaner>();
        auto* om = w.e.createObject("Objectives")->addComponent<ObjectivesManager>();
        missions.resize(3);
        spawns.resize(3);
        panels.resize(3);
        for (int c = 0; c < 3; ++c) {
            chapters.push_back(w.e.createObject("Chapter" + std::to_string(c)));
            for (int m = 0; m < c + 3; ++m) {
                missions[c].push_back(w.e.createObject("Mission", chapters[c]));
                panels[c].push_back(w.e.createObject("Panel"));
                GameObject* s = w.e.createObject("Spawn");
                s->setPosition({10.0f * c + m, 0, 5});
                spawns[c].push_back(s);
            }
        }
        // The lists must be filled before the first frame, since the expected results come from
        // that frame.
        lm->gameChapters = chapters;
        lm->Chapter1Mission = missions[0];
        lm->Chapter2Mission = missions[1];
        lm->Chapter3Mission = missions[2];
        sp->chapter1SpwanPosition = spawns[0];
        sp->chapter2SpwanPosition = spawns[1];
        sp->chapter3SpwanPosition = spawns[2];
        om->Chapter1objectives = panels[0];
        om->Chapter2objectives = panels[1];
        om->Chapter3objectives = panels[2];
        player = w.e.createObject("Player");
        // No spawn point has this position (they all have y 0 and z 5), so an object left alone
        // can be told from a moved one.
        player->setPosition({-1, 2, -3});
        player->setEulerAngles({0, 90, 0});
        weapon = w.e.createObject("Weapon");
        weapon->setPosition({-1, 2, -3});
        sp->playerPos = {player, weapon};
    }
};

// In the third case chapter 2 reads only its own key, 1, giving x = 10 * 2 + 1 = 21; the 5s under
// the other keys must be ignored.
TEST(LevelSetup, ShowsTheChosenChapterAndMissionAndSpawnsThere) {
    struct Case {
        int chapter;          // -1: key absent
        int selected[3];      // -1: key absent
        int shownMission;     // in the chosen chapter; -1 none
        std::vector<std::string> log;
        float spawnX;         // NaN: not moved
    } cases[] = {
        {-1, {-1, -1, -1}, 0, {"0 0", "En1"}, 0},
        {1, {0, 3, 0}, 3, {"3 1", "En2"}, 13},
        {2, {5, 5, 1}, 1, {"1 2", "En3"}, 21},
        // One past the last mission and past the spawn list: nothing shown, nobody moved.
        {0, {3, 0, 0}, -1, {"3 0", "En1"}, NAN},
        {1, {0, -4, 0}, -1, {"-4 1", "En2"}, NAN},
        // Not a chapter: every chapter root hidden, no mission touched, nobody moved.
        {3, {0, 0, 0}, -1, {}, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter));
        // A new world for each case, so keys stored by one case cannot leak into the next.
        LevelWorld lw;
        if (c.chapter >= 0) lw.w.store.setInt("Chapters", c.chapter);
        const char* keys[3] = {"Chapter1SelectedLevel", "Chapter2SelectedLevel", "Chapter3SelectedLevel"};
        // Only -1 means absent; other negatives such as -4 are stored.
        for (int i = 0; i < 3; ++i)
            if (c.selected[i] >= 0 || c.selected[i] < -1) lw.w.store.setInt(keys[i], c.selected[i]);
        lw.build();
        // Capture starts after the build, so only lines logged during the frame are compared.
        ScopedLogCapture log;
        lw.w.frames(1);
        EXPECT_EQ(log.lines(), c.log);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(lw.chapters[ch]->activeSelf(), ch == c.chapter || (c.chapter < 0 && ch == 0));
            const int chosen = c.chapter < 0 ? 0 : c.chapter;
            for (int m = 0; m < static_cast<int>(lw.missions[ch].size()); ++m) {
                // Only the chosen chapter's roots and panels are touched.
                bool expected = ch == chosen && c.chapter <= 2 ? m == c.shownMission : true;
                // activeSelf is the object's own flag, so missions under a hidden chapter still
                // count as active here.
                EXPECT_EQ(lw.missions[ch][m]->activeSelf(), expected) << "mission " << ch << "/" << m;
                EXPECT_EQ(lw.panels[ch][m]->activeSelf(), expected) << "panel " << ch << "/" << m;
            }
        }
        for (GameObject* o : {lw.player, lw.weapon}) {
            // NaN never compares equal, even to itself, so it needs isnan.
            if (std::isnan(c.spawnX)) {
                EXPECT_EQ(o->position(), Vec3(-1, 2, -3));
            } else {
                EXPECT_EQ(o->position(), Vec3(c.spawnX, 0, 5));
            }
        }
        // Only the position is copied.
        EXPECT_NEAR(lw.player->eulerAngles().y, 90, 1e-3);
    }
}

} // namespace
