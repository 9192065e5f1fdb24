// Every mission of the level on its chapter's navigation mesh, with the game's own services:
// the spawn point, the item, the bomb site or hack point and every enemy's post stand on the
// walkable area, and a walk joins the spawn to the item and the item to the target. A prop
// set down on a mission's way, or an item shut in a building, fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_modules.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/prefs/memory_preference_store.hpp"

using namespace sf;

namespace {

struct Mission {
    int chapter, mission; // from 1
};

class LevelNavigation : public ::testing::TestWithParam<Mission> {};

float across(Vec3 a, Vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

TEST_P(LevelNavigation, ItsPointsStandOnTheMeshAndAWalkJoinsThem) {
    const Mission m = GetParam();
    registerGameComponents();
    Engine engine;
    MemoryPreferenceStore prefs;
    prefs.setInt("Chapters", m.chapter - 1);
    prefs.setInt("Chapter" + std::to_string(m.chapter) + "SelectedLevel", m.mission - 1);
    GameServices services(engine, prefs, true);
    ASSERT_TRUE(engine.loadScene(2));
    engine.activatePendingScene();
    for (int i = 0; i < 2; ++i) engine.frame(1.0f / 60);

    auto* nav = engine.service<Navigation>();
    ASSERT_NE(nav, nullptr);
    const NavMesh* mesh = nav->mesh();
    ASSERT_NE(mesh, nullptr);

    const std::string root = "Chapters/Chapter" + std::to_string(m.chapter) + "/Mission" + std::to_string(m.mission);
    GameObject* spawn = engine.scene().find("SpawnPoints/Chapter" + std::to_string(m.chapter) + "Mission" + std::to_string(m.mission));
    GameObject* item = engine.scene().find(root + "/MissionItem");
    GameObject* target = engine.scene().find(root + "/BombSite");
    if (target == nullptr) target = engine.scene().find(root + "/HackPoint");
    GameObject* enemies = engine.scene().find(root + "/Enemies");
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(enemies, nullptr);

    // Where each stands on the floor: the mesh's nearest point, no farther off than a walker's
    // own radius and a little.
    auto onMesh = [&](const std::string& what, Vec3 p) {
        Vec3 at{};
        const bool found = mesh->nearest(p, at, 1.0f);
        EXPECT_TRUE(found) << what << " at " << p.x << ", " << p.y << ", " << p.z << " is off the walkable area";
        if (!found) return p;
        EXPECT_LT(across(at, p), 0.5f) << what << " stands " << across(at, p) << " m from the walkable area";
        return at;
    };
    const Vec3 from = onMesh("the spawn point", spawn->position());
    const Vec3 take = onMesh("the item", item->position() - Vec3{0, 1, 0});
    const Vec3 plant = onMesh(target->name, target->position() - Vec3{0, 1, 0});
    int posts = 0;
    for (GameObject* e : enemies->children()) {
        if (e->getComponent<NpcController>() == nullptr) continue;
        onMesh(e->name, e->position());
        ++posts;
    }
    EXPECT_GT(posts, 0) << "no enemies in " << root;

    // The walks the mission asks for reach their ends (a partial walk stops short).
    std::vector<Vec3> corners;
    for (auto [a, b, what] : {std::tuple{from, take, "spawn to item"}, std::tuple{take, plant, "item to target"}}) {
        corners.clear();
        ASSERT_TRUE(mesh->findPath(a, b, corners)) << what;
        ASSERT_FALSE(corners.empty()) << what;
        EXPECT_LT(glm::length(corners.back() - b), 0.6f) << what << ": the walk ends short of it";
    }
}

const Mission missions[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 2}, {2, 3},
                            {2, 4}, {2, 5}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}};
INSTANTIATE_TEST_SUITE_P(Level, LevelNavigation, ::testing::ValuesIn(missions),
                         [](const ::testing::TestParamInfo<Mission>& i) {
                             return "chapter" + std::to_string(i.param.chapter) + "_mission" + std::to_string(i.param.mission);
                         });

// A mission's set-piece door stands in a wall: with its doorway filled in, no walk joins the
// ground before it to the ground behind it, while with the doorway open one does. A door set
// down in the open, or a wall with a gap beside it, fails here: the pump house of chapter 1,
// the relay station's yard of chapter 2 and the hangar yard of chapter 3.
TEST(LevelDoors, EachStandsInAWallThatCannotBeWalkedRound) {
    const Mission withDoors[] = {{1, 1}, {2, 1}, {3, 1}};
    for (const Mission m : withDoors) {
        const std::string root = "Chapters/Chapter" + std::to_string(m.chapter) + "/Mission" + std::to_string(m.mission);
        SCOPED_TRACE(root);
        registerGameComponents();
        Engine engine;
        MemoryPreferenceStore prefs;
        prefs.setInt("Chapters", m.chapter - 1);
        prefs.setInt("Chapter" + std::to_string(m.chapter) + "SelectedLevel", m.mission - 1);
        GameServices services(engine, prefs, true);
        ASSERT_TRUE(engine.loadScene(2));
        engine.activatePendingScene();
        for (int i = 0; i < 2; ++i) engine.frame(1.0f / 60);

        auto* nav = engine.service<Navigation>();
        ASSERT_NE(nav, nullptr);
        const NavMesh* open = nav->mesh();
        ASSERT_NE(open, nullptr);
        GameObject* panel = engine.scene().find(root + "/Door/Leaf/Panel");
        ASSERT_NE(panel, nullptr);

        // Two metres either side of the shut leaf's middle, on the floor.
        const glm::mat4 leaf = panel->localToWorld();
        const Vec3 middle = Vec3(leaf * glm::vec4(0, 0, 0, 1));
        const Vec3 across = glm::normalize(Vec3(leaf * glm::vec4(0, 0, 1, 0)));
        const Vec3 front = Vec3{middle.x, 0, middle.z} - 2.0f * across, back = Vec3{middle.x, 0, middle.z} + 2.0f * across;
        std::vector<Vec3> corners;
        ASSERT_TRUE(open->findPath(front, back, corners));
        ASSERT_FALSE(corners.empty());
        EXPECT_LT(glm::length(corners.back() - back), 0.6f) << "the open doorway does not let a walker through";

        // The doorway filled: a block a little wider than the leaf and as thick as a wall.
        NavGeometry geometry;
        nav->gatherGeometry(geometry);
        geometry.addBox(leaf, Vec3{0}, Vec3{0.6f, 0.5f, 3.0f});
        NavMesh sealed;
        ASSERT_TRUE(sealed.build(geometry, open->settings()));
        corners.clear();
        if (sealed.findPath(front, back, corners) && !corners.empty()) {
            EXPECT_GT(glm::length(corners.back() - back), 1.0f) << "a walk goes round the door";
        }
    }
}

} // namespace
