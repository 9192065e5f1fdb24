// Walking a menu's buttons with arrows or the dpad, at 1280x720: Ok at (320, 540),
// Covered at (960, 180); Off is not interactable and is never selected.
#include "platform/client/ui_navigator.hpp"

#include <gtest/gtest.h>

#include "platform/core/ui.hpp"
#include "test_components.hpp"

namespace sf {
namespace {

class UiNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestComponents();
        ASSERT_TRUE(engine.loadSceneFile(test::fixture("ui.json")));
        engine.activatePendingScene();
        engine.frame(1.0f / 60);
        nav.setScreenSize({1280, 720});
        counter = engine.scene().find("Counter")->getComponent<test::ClickCounter>();
    }
    Button* button(const char* path) { return engine.scene().find(path)->getComponent<Button>(); }

    Engine engine;
    UiNavigator nav{engine};
    test::ClickCounter* counter = nullptr;
};

TEST_F(UiNavigatorTest, ArrowsMoveBetweenInteractableButtonsAndSubmitClicks) {
    EXPECT_FALSE(nav.submit()) << "nothing is selected before the first move";
    EXPECT_FALSE(nav.highlight());
    struct Step { glm::vec2 dir; const char* selected; };
    const Step steps[] = {
        {{1, 0}, "UI/Ok"},       // the first move selects the first button
        {{1, 0}, "UI/Covered"},  // up and to the right, within the cone; Off is skipped
        {{0, 1}, "UI/Covered"},  // nothing below it
        {{-1, 0}, "UI/Ok"},
        {{0, -1}, "UI/Ok"},      // Covered is more than 60 degrees off straight up
    };
    for (const Step& s : steps) {
        nav.move(s.dir);
        EXPECT_EQ(nav.selected(), button(s.selected)) << s.selected;
    }
    EXPECT_TRUE(nav.submit());
    EXPECT_EQ(counter->count, 1);
    ASSERT_TRUE(nav.highlight());
    EXPECT_NEAR(nav.highlight()->x, 320 - 200.0f / 3, 1e-3f);
    nav.hide();
    EXPECT_FALSE(nav.highlight());
}

TEST_F(UiNavigatorTest, TheDpadAndThePadsAButtonDriveItThroughTheInput) {
    engine.input().setButton("DpadRight", true);
    engine.frame(1.0f / 60);
    nav.update();
    engine.input().setButton("DpadRight", false);
    engine.input().setButton("Jump", true);
    engine.frame(1.0f / 60);
    nav.update();
    EXPECT_EQ(nav.selected(), button("UI/Ok"));
    EXPECT_EQ(counter->count, 1);
}

} // namespace
} // namespace sf
