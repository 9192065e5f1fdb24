/*
 * Feeds made-up SDL events through the device layer and checks what game code would read from the
 * shared input: presses, holds and axes under action names. Events go in through deliver, endFrame
 * turns the collected motion and stick positions into axes for the frame's duration, and sample
 * then makes the state readable. Keyboard, mouse, touch and gamepad all write to the same actions,
 * so several tests check how they combine, take over from each other or let go. Expected look
 * values are in degrees per frame.
 */
#include "platform/window/device_input.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/platform/window/sdl_events.hpp"

namespace sf {
namespace {

using namespace sf::test;

// SDL's event system is started once for the suite, while each test gets its own input and
// devices. The input has to be declared before the devices that are built on it.
class DeviceInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_EVENTS); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        // SDL's event queue is global, so events left behind by an earlier test would otherwise
        // still be waiting.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        devices.setScreenSize({1920, 1080});
    }
    // One frame: device axes written, then the frame loop samples.
    void frame() {
        // The order matters: the axes must be written before sampling, or the test would read the
        // previous frame's motion.
        devices.endFrame(1.0f / 60.0f);
        input.sample();
    }
    // Centre of a touch button, as a 0..1 finger position on the 1920x1080 screen.
    glm::vec2 buttonCentre(std::string_view action) const {
        // The button rectangle is x, y, width and height in pixels, so its centre is divided by
        // the screen size. An unknown action marks the test as failed and returns the top-left
        // corner, and the test carries on.
        for (const auto& b : devices.touch().buttons())
            if (b.action == action) return {(b.screen.x + b.screen.z * 0.5f) / 1920.0f, (b.screen.y + b.screen.w * 0.5f) / 1080.0f};
        ADD_FAILURE() << "no touch button " << action;
        return {};
    }

    Input input;
    DeviceInput devices{input, InputSettings::defaults()};
};

// Pressed and released last for one sampled frame, while held stays true from the first frame
// until the key goes up.
TEST_F(DeviceInputTest, KeysPressHoldAndReleaseTheirActions) {
    deliver(devices, {key(SDLK_r, true)});
    frame();
    EXPECT_TRUE(input.pressed(inputs::reload));
    EXPECT_TRUE(input.held(inputs::reload));
    frame();
    EXPECT_FALSE(input.pressed(inputs::reload));
    EXPECT_TRUE(input.held(inputs::reload));
    deliver(devices, {key(SDLK_r, false)});
    frame();
    EXPECT_TRUE(input.released(inputs::reload));
    EXPECT_FALSE(input.held(inputs::reload));

    // A tap between two frames still shows as a press.
    deliver(devices, {key(SDLK_SPACE, true), key(SDLK_SPACE, false)});
    // Both events arrive before the sample, so the key is already up again; the press has to be
    // remembered, not read from the key's current state.
    frame();
    EXPECT_TRUE(input.pressed(inputs::jump));

    deliver(devices, {key(SDLK_w, true), key(SDLK_d, true)});
    frame();
    EXPECT_FLOAT_EQ(input.axis(inputs::moveY), 1.0f);
    // Keys drive each axis separately: forward and right together give 1 on both, not a vector of
    // length one.
    EXPECT_FLOAT_EQ(input.axis(inputs::moveX), 1.0f);
    deliver(devices, {key(SDLK_s, true)});
    frame();
    EXPECT_FLOAT_EQ(input.axis(inputs::moveY), 0.0f);  // forward and back cancel
}

TEST_F(DeviceInputTest, RebindingMovesTheActionAndTakesTheKeyFromItsOldAction) {
    const auto dir = std::filesystem::temp_directory_path() / "sf_device_input_test";
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "settings.json").string();
    // A second device layer on the same input, this one with a settings path so that the rebind is
    // written to disk.
    DeviceInput rebinding(input, InputSettings::defaults(), path);
    std::string message;
    ASSERT_TRUE(rebinding.rebind(std::string(inputs::reload), "E", &message));  // E was Use
    // The two actions swap keys, so the one that lost its key is not left without any.
    EXPECT_EQ(message, "E was on Use: Use is now on R");
    EXPECT_FALSE(rebinding.rebind(std::string(inputs::reload), "NoSuchKey"));

    deliver(rebinding, {key(SDLK_e, true)});
    rebinding.endFrame(0.016f);
    input.sample();
    EXPECT_TRUE(input.pressed(inputs::reload));
    EXPECT_FALSE(input.held(inputs::use));
    deliver(rebinding, {key(SDLK_e, false), key(SDLK_r, true)});
    // No endFrame this time: key events reach the input as they are delivered, and only the sample
    // is needed to see them.
    input.sample();
    EXPECT_FALSE(input.held(inputs::reload));  // R no longer reloads: it uses
    EXPECT_TRUE(input.held(inputs::use));

    // Read back from the file, which shows that both halves of the swap were saved and not just
    // changed in memory.
    const InputSettings saved = InputSettings::load(path);
    EXPECT_EQ(saved.keys.at(std::string(inputs::reload)), "E");
    EXPECT_EQ(saved.keys.at(std::string(inputs::use)), "R");
    std::filesystem::remove_all(dir);
}

TEST_F(DeviceInputTest, CapturedMouseLooksInDegreesFromSensitivityAndInvert) {
    devices.setPointerCaptured(true);
    // Motion within a frame adds up: 10 + 10 gives 20 counts across, and 4 + 0 gives 4 down.
    deliver(devices, {mouseMotion(10, 4), mouseMotion(10, 0)});
    frame();
    const float s = devices.settings().mouseSensitivity;
    EXPECT_FLOAT_EQ(input.axis(inputs::lookX), 20.0f * s);
    EXPECT_FLOAT_EQ(input.axis(inputs::lookY), -4.0f * s);  // moving down pitches down
    frame();
    EXPECT_FLOAT_EQ(input.axis(inputs::lookX), 0.0f);  // look is per frame, not held

    InputSettings inverted = devices.settings();
    inverted.invertY = true;
    // Settings are replaced as a whole, so the test changes a copy of the current ones and hands
    // it back.
    devices.updateSettings(inverted);
    deliver(devices, {mouseMotion(0, 4)});
    frame();
    EXPECT_FLOAT_EQ(input.axis(inputs::lookY), 4.0f * s);
}

TEST_F(DeviceInputTest, EachInputTurnsByItsOwnHipAimedAndScopedSpeed) {
    // Every speed and share differs, so a share taken from the wrong input or state shows.
    InputSettings s = InputSettings::defaults();
    s.mouseSensitivity = 0.2f, s.mouseAimScale = 0.5f, s.mouseScopeScale = 0.25f;
    s.touchSensitivity = 0.3f, s.touchAimScale = 0.6f, s.touchScopeScale = 0.4f;
    s.gamepadLookSpeed = 120.0f, s.gamepadAimScale = 0.7f, s.gamepadScopeScale = 0.3f;
    devices.updateSettings(s);
    struct Case { const char* what; float zoom; bool scoped; float mouse, touch, pad; };
    // The share blends from 1 at the hip to the aimed value as zoom goes from 0 to 1: for the
    // mouse at half zoom, 1 + (0.5 - 1) * 0.5 = 0.75. Being scoped swaps the aimed value for the
    // scoped one, which still has no effect at zoom 0.
    const Case cases[] = {
        {"hip", 0.0f, false, 1.0f, 1.0f, 1.0f},
        {"aimed", 1.0f, false, 0.5f, 0.6f, 0.7f},
        {"half aimed", 0.5f, false, 0.75f, 0.8f, 0.85f},
        {"scoped", 1.0f, true, 0.25f, 0.4f, 0.3f},
        {"scope at the hip", 0.0f, true, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        devices.setAimState(c.zoom, c.scoped);

        devices.setPointerCaptured(true);
        deliver(devices, {mouseMotion(10, 0)});
        frame();
        EXPECT_NEAR(input.axis(inputs::lookX), 10.0f * 0.2f * c.mouse, 1e-4f);
        devices.setPointerCaptured(false);

        deliver(devices, {finger(SDL_FINGERDOWN, 3, 0.6f, 0.2f), finger(SDL_FINGERMOTION, 3, 0.6f + 100.0f / 1920.0f, 0.2f)});
        frame();
        // A finger's travel is counted in screen pixels: 100 pixels at 0.3 and the aimed share of
        // 0.6 turn 18 degrees.
        EXPECT_NEAR(input.axis(inputs::lookX), 100.0f * 0.3f * c.touch, 1e-2f);
        // The finger is lifted and a frame run so that the pad reading below starts with no touch
        // look left over.
        deliver(devices, {finger(SDL_FINGERUP, 3, 0.6f, 0.2f)});
        frame();

        deliver(devices, {padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)});
        frame();
        // The stick sets a speed, not a distance, so the frame time comes in: 120 degrees a second
        // over 60 frames is 2 degrees, or 1.4 when aimed.
        EXPECT_NEAR(input.axis(inputs::lookX), 120.0f / 60.0f * c.pad, 1e-3f);
        // A stick keeps its last value until a new event arrives, so it has to be centred or it
        // would keep turning the view in the next case.
        deliver(devices, {padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0)});
        frame();
    }
}

TEST_F(DeviceInputTest, TouchStickMovesAndButtonsHoldUntilTheFingerLifts) {
    const glm::vec4 base = devices.touch().stickRect();
    const glm::vec2 c{(base.x + base.z * 0.5f) / 1920.0f, (base.y + base.w * 0.5f) / 1080.0f};
    // The radius is a fraction of the screen's width, so it only fits horizontal moves.
    const float radius = base.z * 0.5f / 1920.0f;
    deliver(devices, {finger(SDL_FINGERDOWN, 1, c.x, c.y), finger(SDL_FINGERMOTION, 1, c.x + radius * 0.5f, c.y)});
    frame();
    EXPECT_NEAR(input.axis(inputs::moveX), 0.5f, 1e-3f);
    EXPECT_NEAR(input.axis(inputs::moveY), 0.0f, 1e-3f);
    // Finger positions grow downwards while the move axis grows forwards, so a smaller y gives a
    // positive value.
    deliver(devices, {finger(SDL_FINGERMOTION, 1, c.x, c.y - 0.4f)});  // far up: clamped to full forward
    frame();
    EXPECT_NEAR(input.axis(inputs::moveY), 1.0f, 1e-3f);

    const glm::vec2 fire = buttonCentre(inputs::fire);
    // A second finger on a button while the first still holds the stick: each finger keeps its own
    // control.
    deliver(devices, {finger(SDL_FINGERDOWN, 2, fire.x, fire.y)});
    frame();
    EXPECT_TRUE(input.pressed(inputs::fire));
    deliver(devices, {finger(SDL_FINGERMOTION, 2, 0.6f, 0.3f)});  // sliding off keeps it held
    frame();
    EXPECT_TRUE(input.held(inputs::fire));
    deliver(devices, {finger(SDL_FINGERUP, 2, 0.6f, 0.3f), finger(SDL_FINGERUP, 1, c.x, c.y)});
    frame();
    EXPECT_TRUE(input.released(inputs::fire));
    EXPECT_FLOAT_EQ(input.axis(inputs::moveX), 0.0f);
    EXPECT_FLOAT_EQ(input.axis(inputs::moveY), 0.0f);
}

TEST_F(DeviceInputTest, UncapturedMouseWorksTheTouchControlsCapturedMouseFires) {
    // A high-DPI window: 960x540 in mouse coordinates, 1920x1080 drawable pixels.
    devices.setScreenSize({960, 540}, {1920, 1080});
    // The fraction of the screen is the same in both sizes, so multiplying by the window size
    // gives mouse coordinates. Drawable pixel 1600 would be 1600 / 1920 * 960 = 800 for the mouse.
    const glm::vec2 reload = buttonCentre(inputs::reload) * glm::vec2{960, 540};
    const int x = static_cast<int>(reload.x), y = static_cast<int>(reload.y);
    deliver(devices, {mouseButton(SDL_BUTTON_LEFT, true, x, y)});
    frame();
    EXPECT_TRUE(input.held(inputs::reload));
    EXPECT_FALSE(input.held(inputs::fire));
    deliver(devices, {mouseButton(SDL_BUTTON_LEFT, false, x, y)});
    frame();
    EXPECT_TRUE(input.released(inputs::reload));

    devices.setPointerCaptured(true);
    // The same click at the same point now fires: once the pointer is captured, its position no
    // longer chooses a button.
    deliver(devices, {mouseButton(SDL_BUTTON_LEFT, true, x, y)});
    frame();
    EXPECT_TRUE(input.held(inputs::fire));
    EXPECT_FALSE(input.held(inputs::reload));
}

TEST_F(DeviceInputTest, TouchDragLooksAndTheKeyboardOrPadHidesTheControlsUntilTheNextTouch) {
    deliver(devices, {finger(SDL_FINGERDOWN, 3, 0.6f, 0.2f), finger(SDL_FINGERMOTION, 3, 0.6f + 100.0f / 1920.0f, 0.2f)});
    frame();
    EXPECT_NEAR(input.axis(inputs::lookX), 100.0f * devices.settings().touchSensitivity, 1e-2f);

    const glm::vec2 aim = buttonCentre(inputs::aim);
    deliver(devices, {finger(SDL_FINGERDOWN, 4, aim.x, aim.y)});
    frame();
    ASSERT_TRUE(input.held(inputs::aim));
    // Finger 4 is still down on the aim button here, so hiding the controls has to release the
    // action itself instead of waiting for the finger to lift.
    deliver(devices, {key(SDLK_w, true)});
    frame();
    EXPECT_FALSE(devices.touch().visible());
    EXPECT_FALSE(input.held(inputs::aim));  // hidden controls let go

    deliver(devices, {finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    // Visibility changes as soon as the event is handled, without a frame in between.
    EXPECT_TRUE(devices.touch().visible());
    deliver(devices, {padButton(SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_FALSE(devices.touch().visible());
}

TEST_F(DeviceInputTest, GamepadButtonsTriggersAndSticksMapOntoTheSharedNames) {
    struct Case { SDL_GameControllerButton button; std::string_view action; };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, inputs::dpadUp}, {SDL_CONTROLLER_BUTTON_A, inputs::jump},
        {SDL_CONTROLLER_BUTTON_X, inputs::reload},       {SDL_CONTROLLER_BUTTON_START, inputs::pause},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, inputs::fireMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        deliver(devices, {padButton(c.button, true)});
        frame();
        EXPECT_TRUE(input.pressed(c.action));
        deliver(devices, {padButton(c.button, false)});
        frame();
        EXPECT_TRUE(input.released(c.action));
    }
    // SDL reports stick up as negative, so a full negative y must come out as full forward. The
    // trigger is an axis too, and 30000 of 32767 is far enough to count as held.
    deliver(devices, {padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767),
                      padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)});
    frame();
    EXPECT_TRUE(input.held(inputs::fire));
    EXPECT_NEAR(input.axis(inputs::moveY), 1.0f, 1e-3f);
    EXPECT_NEAR(input.axis(inputs::lookX), devices.settings().gamepadLookSpeed / 60.0f, 1e-3f);
    // About 9 percent of the travel, which has to read as exactly zero so that a worn stick at
    // rest does not move the player.
    deliver(devices, {padAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000)});  // inside the dead zone
    frame();
    EXPECT_FLOAT_EQ(input.axis(inputs::moveY), 0.0f);

    // The keyboard and the pad both hold Fire: it stays held until both let go.
    devices.setPointerCaptured(true);
    // R and the pad button both drive reload here, and the key goes up while the pad button is
    // still down. Treating any release as the end of the action would drop it too early.
    deliver(devices, {key(SDLK_r, true), padButton(SDL_CONTROLLER_BUTTON_X, true), key(SDLK_r, false)});
    frame();
    EXPECT_TRUE(input.held(inputs::reload));
    deliver(devices, {padButton(SDL_CONTROLLER_BUTTON_X, false)});
    frame();
    EXPECT_FALSE(input.held(inputs::reload));
}

} // namespace
} // namespace sf
