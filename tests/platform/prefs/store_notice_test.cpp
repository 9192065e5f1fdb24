// The menu's notice panel tells the player once what the store could not do.
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/ui.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "platform/prefs/store_notice.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace sf {
namespace {

class StoreNoticePanel : public ::testing::Test {
protected:
    void SetUp() override {
        registerStoreNotice();
        std::ofstream(scene) << R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}], "children": [
            {"name": "Notice", "components": [{"type": "StoreNotice", "label": "Menu/Notice/Label", "seconds": 2}],
             "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]})";
    }
    // Loads the menu and runs a frame; the panel, or nullptr when it is hidden.
    GameObject* showMenu(Engine& engine) {
        EXPECT_TRUE(engine.loadSceneFile(scene.string()));
        engine.activatePendingScene();
        engine.frame(1.0f / 60.0f);
        GameObject* panel = engine.scene().find("Menu/Notice");
        return panel && panel->activeInHierarchy() ? panel : nullptr;
    }
    test::TempDir dir;
    std::filesystem::path scene = dir / "menu.json";
};

TEST_F(StoreNoticePanel, ShowsOnceWhatTheStoreCouldNotDoThenHides) {
    std::filesystem::create_directories(dir / "prefs.db"); // a directory where the store should be
    ScopedLogCapture quiet;
    SqlitePreferenceStore store(dir / "prefs.db");
    Engine engine(EngineOptions{1, dir.path().string(), true});
    engine.provide<PreferenceStore>(&store);

    GameObject* panel = showMenu(engine);
    ASSERT_NE(panel, nullptr);
    const std::string shown = panel->findChild("Label")->getComponent<Text>()->text;
    EXPECT_NE(shown.find("cannot be saved"), std::string::npos) << shown;
    EXPECT_NE(shown.find((dir / "prefs.db").string()), std::string::npos) << shown;
    for (int i = 0; i < 150; ++i) engine.frame(1.0f / 60.0f); // 2.5 s
    EXPECT_FALSE(panel->activeInHierarchy());

    EXPECT_EQ(showMenu(engine), nullptr); // back on the menu: already told
}

TEST_F(StoreNoticePanel, StaysHiddenWhenTheStoreIsFine) {
    ScopedLogCapture quiet;
    SqlitePreferenceStore store(dir / "prefs.db");
    Engine engine(EngineOptions{1, dir.path().string(), true});
    engine.provide<PreferenceStore>(&store);
    EXPECT_EQ(showMenu(engine), nullptr);
}

} // namespace
} // namespace sf
