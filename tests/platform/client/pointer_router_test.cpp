// Pointers on buttons and immediate-mode GUI buttons, at 1280x720 (canvas 1920x1080).
#include "platform/client/pointer_router.hpp"

#include <gtest/gtest.h>

#include "platform/core/ui.hpp"
#include "test_components.hpp"

namespace sf {
namespace {

// Drives a PointerRouter over a loaded UI scene and watches two results: whether the UI claims a
// pointer, and whether a click reaches the scene's ClickCounter. A press decides the claim, later
// moves and the release of that pointer id report it, and a click needs the release on the same
// interactable button. Tests call the pointer methods directly or feed SDL events, which the
// router first scales to drawable pixels.
class PointerRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestComponents();
        ASSERT_TRUE(engine.loadSceneFile(test::fixture("ui.json")));
        engine.activatePendingScene();
        engine.frame(1.0f / 60);
        // Window and drawable are the same size here, so positions in the tests are pixels as they
        // stand.
        router.setScreenSize({1280, 720}, {1280, 720});
        counter = engine.scene().find("Counter")->getComponent<test::ClickCounter>();
    }
    Button* button(const char* path) { return engine.scene().find(path)->getComponent<Button>(); }

    Engine engine;
    // Declared after engine, which its initializer uses.
    PointerRouter router{engine};
    test::ClickCounter* counter = nullptr;
};

// Centres on screen: Ok (320, 540), Off (960, 540), Covered under Overlay (960, 180),
// the plain caption (320, 180); (640, 360) is empty.
struct PressCase {
    const char* what;
    glm::vec2 down, up;
    bool taken;  // the UI took the pointer from the touch controls
    int clicks;
};

// Claim and click are separate: a disabled button or a covering image takes the pointer without
// clicking. The claim is fixed at the press, so a release outside still returns true, and a press
// on nothing stays unclaimed even when released over Ok.
TEST_F(PointerRouterTest, PressAndReleaseClickOnlyAnInteractableButtonUnderBoth) {
    const PressCase cases[] = {
        {"on a button", {320, 540}, {330, 550}, true, 1},
        {"on its label's corner", {255, 508}, {320, 540}, true, 1},
        {"released outside", {320, 540}, {640, 360}, true, 0},
        {"not interactable", {960, 540}, {960, 540}, true, 0},
        {"under an image", {960, 180}, {960, 180}, true, 0},
        {"on a plain caption", {320, 180}, {320, 180}, false, 0},
        {"on nothing", {640, 360}, {320, 540}, false, 0},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scene, so the count starts again for each.
        counter->count = 0;
        EXPECT_EQ(router.pointerDown(PointerRouter::mousePointer, c.down), c.taken);
        EXPECT_EQ(router.pointerMove(PointerRouter::mousePointer), c.taken);
        EXPECT_EQ(router.pointerUp(PointerRouter::mousePointer, c.up), c.taken);
        EXPECT_EQ(counter->count, c.clicks);
        EXPECT_FALSE(button("UI/Ok")->pressed);
    }
}

TEST_F(PointerRouterTest, AHeldButtonShowsPressedUntilReleaseOrCancel) {
    router.pointerDown(7, {320, 540});
    EXPECT_TRUE(button("UI/Ok")->pressed);
    EXPECT_FALSE(router.pointerDown(8, {640, 360}));  // a second finger elsewhere is not the UI's
    router.cancel();
    EXPECT_FALSE(button("UI/Ok")->pressed);
    // Cancel made the router forget pointer 7, so its release over the same button is no longer
    // the UI's and clicks nothing.
    EXPECT_FALSE(router.pointerUp(7, {320, 540}));
    EXPECT_EQ(counter->count, 0);

    router.pointerDown(7, {960, 540});
    // The disabled button takes the press but does not show it.
    EXPECT_FALSE(button("UI/Off")->pressed);
}

TEST_F(PointerRouterTest, SdlEventsScaleToDrawablePixelsAndACapturedMouseIsSkipped) {
    router.setScreenSize({640, 360}, {1280, 720});  // a high-DPI window
    SDL_Event down{}, up{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // Window units: doubled to the drawable, (160, 270) becomes (320, 540), the centre of Ok.
    down.button.x = 160;
    down.button.y = 270;
    up = down;
    up.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(router.handleEvent(down));
    EXPECT_TRUE(router.handleEvent(up));
    EXPECT_EQ(counter->count, 1);
    // While the mouse is captured for look its events are left unhandled, though this position
    // lies on a button.
    router.setMouseCaptured(true);
    EXPECT_FALSE(router.handleEvent(down));
    EXPECT_FALSE(router.handleEvent(up));
    EXPECT_EQ(counter->count, 1);

    // Fingers come in 0..1 of the drawable and still work while the mouse looks.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 4;
    // 0.25 * 1280 = 320 and 0.75 * 720 = 540, the centre of Ok again.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    EXPECT_TRUE(router.handleEvent(finger));
    finger.type = SDL_FINGERUP;
    EXPECT_TRUE(router.handleEvent(finger));
    EXPECT_EQ(counter->count, 2);
}

TEST_F(PointerRouterTest, AReleaseClicksTheImmediateModeButtonUnderIt) {
    auto* gui = engine.createObject("Gui")->addComponent<test::GuiProbe>();
    engine.frame(1.0f / 60);  // starts the probe and draws its button
    ASSERT_EQ(engine.guiButtons().size(), 1u);
    EXPECT_TRUE(router.pointerDown(3, {150, 140}));
    EXPECT_TRUE(router.pointerUp(3, {150, 140}));
    // The release is held until the probe draws its button again, so the click is counted in this
    // frame and not in pointerUp.
    engine.frame(1.0f / 60);
    EXPECT_EQ(gui->clicks, 1);

    router.pointerDown(3, {640, 360});
    router.pointerUp(3, {640, 360});  // a release away from it clicks nothing
    // Without this frame a wrongly recorded click would not have reached the probe yet.
    engine.frame(1.0f / 60);
    EXPECT_EQ(gui->clicks, 1);
}

} // namespace
} // namespace sf
