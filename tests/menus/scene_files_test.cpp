// The menu scenes and the level-end prefab load whole, with every module's components
// registered, and run their first frames without a diagnostic line.
#include "platform/core/log.hpp"
#include "tests/menus/menu_fixture.hpp"
#if SF_HAVE_MISSION
#include "mission/register.hpp"
#endif

using namespace sf;

namespace {

class SceneFiles : public test::MenuTest {};

TEST_F(SceneFiles, LoadCleanlyAndRun) {
#if SF_HAVE_MISSION
    registerMissionComponents();
#endif
    const std::pair<std::string, int> files[] = {
        {test::contentScene("menu.json"), 0},
        {test::contentScene("after_chapter.json"), 1},
        {test::menuFixture("level_end_host.json"), 2},
        {test::contentScene("store.json"), 3},
    };
    for (const auto& [file, index] : files) {
        SCOPED_TRACE(file);
        ScopedLogCapture log;
        ASSERT_TRUE(engine.loadSceneFile(file, index));
        engine.activatePendingScene();
        frames(3);
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
        EXPECT_GT(engine.scene().objectCount(), 1u);
    }
}

TEST_F(SceneFiles, SceneListNamesTheMenuScenes) {
    Engine fresh;
    EXPECT_EQ(fresh.sceneFile(0), "scenes/menu.json");
    EXPECT_EQ(fresh.sceneFile(1), "scenes/after_chapter.json");
    EXPECT_EQ(fresh.sceneFile(3), "scenes/store.json");
}

} // namespace
