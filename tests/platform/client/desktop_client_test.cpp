// The window's frame loop around a level: losing focus pauses the level once, Esc
// pauses and resumes, a click on the pause menu resumes, and a screen that stopped the
// clock (mission complete) is never turned into a pause.
#include "platform/client/desktop_client.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "menus/register.hpp"
#include "platform/client/level_pause.hpp"
#include "platform/client/register.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "test_components.hpp"

namespace sf {
namespace {

class DesktopClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        registerMenuComponents();
        registerClientComponents();
        engine.provide<PreferenceStore>(&prefs);
        ClientOptions options;
        options.width = 320;
        options.height = 180;
        options.hidden = true;
        options.settingsPath.clear();  // defaults, and nothing written
        client = DesktopClient::open(engine, options);
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(engine.loadSceneFile(test::fixture("pause.json")));
        engine.activatePendingScene();
        step();
        pauseMenu = engine.scene().find("HUD/LevelEnd/PauseMenu");
        ASSERT_NE(pauseMenu, nullptr);
        ASSERT_FALSE(pauseMenu->activeSelf());
    }
    void TearDown() override {
        client.reset();
        engine.unloadScene();
    }
    void step() { ASSERT_TRUE(client->frame(1.0f / 60)); }
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = SDL_GetWindowID(client->window().handle());
        push(e);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
        e.type = SDL_MOUSEBUTTONUP;
        push(e);
    }
    bool paused() const { return pauseMenu->activeInHierarchy() && engine.time().timeScale == 0; }

    Engine engine{EngineOptions{1, {}, false}};
    MemoryPreferenceStore prefs;
    std::unique_ptr<DesktopClient> client;
    GameObject* pauseMenu = nullptr;
};

TEST_F(DesktopClientTest, LosingFocusPausesTheLevelOnceAndTheResumeButtonResumes) {
    focus(false);
    step();
    EXPECT_TRUE(paused());
    focus(false);  // a second loss while paused must not toggle the menu away
    step();
    EXPECT_TRUE(paused());

    focus(true);
    step();
    click(160, 90);  // the pause menu's Resume, at the screen's centre
    step();
    EXPECT_FALSE(pauseMenu->activeInHierarchy());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(DesktopClientTest, EscapePausesAndResumes) {
    key(SDLK_ESCAPE, true);
    step();
    key(SDLK_ESCAPE, false);
    step();
    EXPECT_TRUE(paused());
    key(SDLK_ESCAPE, true);
    step();
    key(SDLK_ESCAPE, false);
    step();
    EXPECT_FALSE(pauseMenu->activeInHierarchy());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

// Over the pause screen the arrows walk its buttons, but a key cell of the controls panel
// waiting for a press takes an arrow like any key, and the bound arrow then works in play.
TEST_F(DesktopClientTest, AnArrowKeyIsBoundFromTheMenusAndWorksInPlay) {
    const auto press = [&](SDL_Keycode k) {
        key(k, true);
        step();
        key(k, false);
        step();
    };
    press(SDLK_ESCAPE);
    ASSERT_TRUE(paused());
    client->devices().captureNextPress();
    press(SDLK_LEFT);
    EXPECT_EQ(client->devices().takeCaptured(), "Left");
    ASSERT_TRUE(client->devices().rebind(std::string(inputs::jump), "Left"));
    press(SDLK_ESCAPE);
    ASSERT_FALSE(paused());
    key(SDLK_LEFT, true);
    step();
    EXPECT_TRUE(engine.input().held(inputs::jump));
    key(SDLK_LEFT, false);
    step();
    EXPECT_FALSE(engine.input().held(inputs::jump));
}

TEST_F(DesktopClientTest, TheCompleteScreenIsNotPausedByFocusLossOrEscape) {
    engine.time().timeScale = 0;  // the mission state stops the clock when the level ends
    focus(false);
    step();
    key(SDLK_ESCAPE, true);
    step();
    EXPECT_FALSE(pauseMenu->activeInHierarchy());
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_FALSE(LevelPause::onFocusLost(engine));
}

// A level starts with the pointer free for the HUD; a click into the view (or a key) takes
// it for look, a pause gives it back, and the key that resumes takes it again.
TEST_F(DesktopClientTest, TheMouseIsTakenForLookByAClickIntoTheViewOrAKey) {
    step();
    EXPECT_FALSE(client->devices().pointerCaptured()) << "taken before the player asked";
    click(60, 120);
    step();
    step();
    EXPECT_TRUE(client->devices().pointerCaptured());
    EXPECT_FALSE(client->devices().touch().visible()) << "the click showed the touch controls instead";
    EXPECT_FALSE(engine.input().held(inputs::fire));

    key(SDLK_ESCAPE, true);
    step();
    key(SDLK_ESCAPE, false);
    step();
    ASSERT_TRUE(paused());
    EXPECT_FALSE(client->devices().pointerCaptured()) << "the pause menu needs the pointer";
    key(SDLK_ESCAPE, true);
    step();
    key(SDLK_ESCAPE, false);
    step();
    ASSERT_FALSE(paused());
    EXPECT_TRUE(client->devices().pointerCaptured());
}

TEST_F(DesktopClientTest, TheDeviceGoingToSleepPausesTheLevel) {
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}) {
        SCOPED_TRACE(type);
        SDL_Event e{};
        e.type = type;
        push(e);
        step();
        EXPECT_TRUE(paused());
        LevelPause::onPauseInput(engine);  // resume for the next case
        step();
        ASSERT_FALSE(paused());
    }
}

// A clock that only moves when asked: each look at it is a millisecond of work, and a
// sleep moves it by the time slept.
struct FakeClock : FrameClock {
    double t = 100.0;
    double now() override { return t += 0.001; }
    void sleepFor(double seconds) override { t += seconds; }
};

TEST_F(DesktopClientTest, TheFrameCapLimitsTheFrameRateOfAWindowedRun) {
    const struct { int cap; double lowest, highest; } cases[] = {{30, 29.0, 30.01}, {60, 58.0, 60.01}, {0, 200.0, 1e9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        FakeClock clock;
        ClientOptions options;
        options.width = 320;
        options.height = 180;
        options.hidden = true;
        options.settingsPath.clear();
        options.frames = 90;
        options.clock = &clock;
        client.reset();
        client = DesktopClient::open(engine, options);
        ASSERT_NE(client, nullptr);
        InputSettings s = client->devices().settings();
        s.play.frameCap = c.cap;
        client->devices().updateSettings(s);
        const double start = clock.t;
        const double gameStart = engine.time().unscaledTime;
        ASSERT_EQ(client->run(), 0);
        const double rate = 90.0 / (clock.t - start);
        EXPECT_GE(rate, c.lowest);
        EXPECT_LE(rate, c.highest);
        // The level's clock runs on the same frames.
        EXPECT_NEAR(engine.time().unscaledTime - gameStart, clock.t - start, 0.05);
    }
}

} // namespace
} // namespace sf
