// Walking a menu's buttons with arrows or the dpad, at 1280x720: Ok at (320, 540),
// Covered at (960, 180); Off is not interactable and is never selected.
#include "platform/client/ui_navigator.hpp"

#include <gtest/gtest.h>

#include "platform/client/register.hpp"
#include "platform/core/input.hpp"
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

namespace sf {
namespace {

// A level's HUD with its pause and info buttons, and a complete screen over the whole
// screen: while that screen shows, the keys reach its buttons and nothing behind it.
TEST(UiNavigatorScreens, OnlyTheTopmostScreenIsReached) {
    test::registerTestComponents();
    registerClientComponents();
    Engine engine;
    ASSERT_TRUE(engine.loadSceneFile(test::fixture("screens.json")));
    engine.activatePendingScene();
    engine.frame(1.0f / 60);
    UiNavigator nav{engine};
    nav.setScreenSize({1280, 720});
    auto button = [&](const char* path) { return engine.scene().find(path)->getComponent<Button>(); };
    const glm::vec2 directions[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}};

    nav.move({0, -1});
    EXPECT_EQ(nav.selected(), button("HUD/Pause")) << "without the screen the HUD is reachable";

    engine.scene().find("HUD/Complete")->setActive(true);
    engine.frame(1.0f / 60);
    for (const glm::vec2 d : directions) {
        nav.move(d);
        const Button* b = nav.selected();
        EXPECT_TRUE(b == button("HUD/Complete/Next") || b == button("HUD/Complete/Menu"))
            << "moved " << d.x << "," << d.y << " to a button behind the complete screen";
    }
    auto* counter = engine.scene().find("Counter")->getComponent<test::ClickCounter>();
    nav.submit();
    EXPECT_EQ(counter->count, 0) << "Enter clicked a HUD button under the screen";
}

} // namespace
} // namespace sf

namespace sf {
namespace {

// The HUD's use button holds "Use" for as long as a pointer holds it, and lets go when it
// lifts or the button goes away with its screen.
TEST(InputHoldButton, APointerOnTheUseButtonHoldsUse) {
    test::registerTestComponents();
    registerClientComponents();
    Engine engine;
    ASSERT_TRUE(engine.loadSceneFile(test::fixture("screens.json")));
    engine.activatePendingScene();
    GameObject* use = engine.scene().find("HUD/Use");
    auto* button = use->getComponent<Button>();
    engine.frame(1.0f / 60);
    EXPECT_FALSE(engine.input().held(inputs::use));

    button->pressed = true;
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(engine.input().held(inputs::use));
    button->pressed = false;
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(engine.input().held(inputs::use));

    button->pressed = true;
    engine.frame(1.0f / 60);
    use->setActive(false);  // hidden while held: the finger's hold ends with it
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(engine.input().held(inputs::use));
}

} // namespace
} // namespace sf
