// The settings screen from the main menu and the pause screen, and the look settings in
// play: what the screen changes is in the settings file and in force at once.
#include <cmath>
#include <filesystem>
#include <string>

#include "menus/settings_panel.hpp"
#include "menus/touch_layout_editor.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/client/pointer_router.hpp"
#include "platform/window/device_input.hpp"
#include "tests/menus/menu_fixture.hpp"
#include "tests/mission/mission_world.hpp"
#include "tests/platform/window/sdl_events.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

// A settings file of the test's own, removed afterwards.
struct SettingsFile {
    SettingsFile() {
        dir = std::filesystem::temp_directory_path() /
              ("sf_settings_screen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        path = (dir / "settings.json").string();
    }
    ~SettingsFile() { std::filesystem::remove_all(dir); }
    InputSettings onDisk() const { return InputSettings::load(path); }
    std::filesystem::path dir;
    std::string path;
};

class SettingsScreen : public test::MenuTest {
protected:
    SettingsScreen() { engine.provide<DeviceInput>(&devices); }
    ~SettingsScreen() override { engine.provide<DeviceInput>(nullptr); }
    std::string shown(const std::string& path) { return component<Text>(path).text; }

    SettingsFile file;
    DeviceInput devices{engine.input(), InputSettings::defaults(), file.path};
};

TEST_F(SettingsScreen, EachButtonOfTheMenusScreenChangesTheFileAndTheShownValue) {
    open(test::contentScene("menu.json"), 0);
    frames();
    EXPECT_FALSE(active("Menu/Settings/Screen"));
    click("Menu/SettingsButton");
    ASSERT_TRUE(active("Menu/Settings/Screen"));
    const auto storedBefore = prefs.values();

    const std::string screen = "Menu/Settings/Screen/";
    const InputSettings d = InputSettings::defaults();
    struct Case { const char* button; const char* value; const char* text; float InputSettings::*field; float expected; };
    const Case cases[] = {
        {"FovMore", "FovValue", "70", &InputSettings::fieldOfView, 70.0f},
        {"TouchHipMore", "TouchHipValue", "110%", &InputSettings::touchSensitivity, d.touchSensitivity * 1.1f},
        {"TouchAimLess", "TouchAimValue", "95%", &InputSettings::touchAimScale, 0.95f},
        {"TouchScopeLess", "TouchScopeValue", "95%", &InputSettings::touchScopeScale, 0.95f},
        {"MouseHipLess", "MouseHipValue", "90%", &InputSettings::mouseSensitivity, d.mouseSensitivity * 0.9f},
        {"MouseAimMore", "MouseAimValue", "105%", &InputSettings::mouseAimScale, 1.05f},
        {"MouseScopeLess", "MouseScopeValue", "95%", &InputSettings::mouseScopeScale, 0.95f},
        {"GamepadHipMore", "GamepadHipValue", "110%", &InputSettings::gamepadLookSpeed, d.gamepadLookSpeed * 1.1f},
        {"GamepadAimLess", "GamepadAimValue", "95%", &InputSettings::gamepadAimScale, 0.95f},
        {"GamepadScopeMore", "GamepadScopeValue", "105%", &InputSettings::gamepadScopeScale, 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        click(screen + c.button);
        EXPECT_NEAR(file.onDisk().*c.field, c.expected, 1e-4f);
        EXPECT_NEAR(devices.settings().*c.field, c.expected, 1e-4f);
        EXPECT_EQ(shown(screen + c.value), c.text);
    }
    click(screen + "Invert");
    EXPECT_TRUE(file.onDisk().invertY);
    EXPECT_EQ(shown(screen + "Invert/Label"), "INVERT Y: ON");

    // The field of view stops at its ends.
    for (int i = 0; i < 12; ++i) click(screen + "FovMore");
    EXPECT_FLOAT_EQ(file.onDisk().fieldOfView, 100.0f);
    for (int i = 0; i < 12; ++i) click(screen + "FovLess");
    EXPECT_FLOAT_EQ(file.onDisk().fieldOfView, 60.0f);
    EXPECT_EQ(shown(screen + "FovValue"), "60");

    // None of it goes into the progress store.
    EXPECT_EQ(prefs.values(), storedBefore);

    // Reset brings back the defaults but keeps the key bindings.
    ASSERT_TRUE(devices.rebind(std::string(inputs::reload), "T"));
    click(screen + "Reset");
    InputSettings expected = InputSettings::defaults();
    expected.keys = devices.settings().keys;
    EXPECT_EQ(file.onDisk(), expected);
    EXPECT_EQ(file.onDisk().keys.at(std::string(inputs::reload)), "T");
    EXPECT_EQ(shown(screen + "MouseHipValue"), "100%");

    click(screen + "Close");
    EXPECT_FALSE(active("Menu/Settings/Screen"));
}

TEST_F(SettingsScreen, ThePauseScreenOpensItOverThePausedLevel) {
    // A value set before shows when the screen opens.
    InputSettings s = InputSettings::defaults();
    s.fieldOfView = 80.0f;
    devices.updateSettings(s);
    open(test::menuFixture("level_end_host.json"), 2);
    frames();
    click("LevelEnd/PauseButton");
    ASSERT_TRUE(active("LevelEnd/PauseMenu"));
    click("LevelEnd/PauseMenu/SettingsButton");
    ASSERT_TRUE(active("LevelEnd/Settings/Screen"));
    EXPECT_EQ(shown("LevelEnd/Settings/Screen/FovValue"), "80");
    click("LevelEnd/Settings/Screen/FovMore");
    EXPECT_FLOAT_EQ(file.onDisk().fieldOfView, 85.0f);
    click("LevelEnd/Settings/Screen/Close");
    EXPECT_FALSE(active("LevelEnd/Settings/Screen"));
    EXPECT_TRUE(active("LevelEnd/PauseMenu"));
}

// The layout editor, worked through the pointer routing of the window at a tablet's 4:3 and
// a tall phone's 19.5:9: what it does is in the touch controls at once and in the file.
TEST_F(SettingsScreen, TheLayoutEditorMovesResizesAndMirrorsTheTouchControls) {
    SDL_Init(SDL_INIT_EVENTS);
    for (const glm::vec2 size : {glm::vec2{1440, 1080}, glm::vec2{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        engine.screenWidth = size.x;
        engine.screenHeight = size.y;
        devices.setScreenSize(size);
        PointerRouter router(engine);
        router.setScreenSize(size, size);
        open(test::contentScene("menu.json"), 0);
        frames();
        click("Menu/SettingsButton");
        click("Menu/Settings/Screen/TouchLayout");
        ASSERT_TRUE(active("Menu/Settings/LayoutEditor/Screen"));
        frames(1);
        const std::string shape(devices.touch().aspect().name);
        const auto centre = [](glm::vec4 r) { return glm::vec2{r.x + r.z * 0.5f, r.y + r.w * 0.5f}; };
        const auto fires = [&](glm::vec2 p) {
            test::deliver(devices, {test::finger(SDL_FINGERDOWN, 7, p.x / size.x, p.y / size.y)});
            devices.endFrame(1.0f / 60.0f);
            engine.input().sample();
            const bool fired = engine.input().held(inputs::fire);
            test::deliver(devices, {test::finger(SDL_FINGERUP, 7, p.x / size.x, p.y / size.y)});
            devices.endFrame(1.0f / 60.0f);
            engine.input().sample();
            return fired;
        };

        // Drag the fire button across to a free place left of the middle, by a finger on
        // the editor; on the way it slides along the controls it meets.
        const glm::vec2 from = centre(devices.touch().buttons()[0].screen);
        const glm::vec2 to{560.0f, 1080.0f - 700.0f};
        ASSERT_TRUE(router.pointerDown(3, from));
        for (int i = 1; i <= 4; ++i) router.pointerMove(3, from + (to - from) * (i / 4.0f));
        router.pointerUp(3, to);
        EXPECT_NEAR(centre(devices.touch().buttons()[0].screen).x, to.x, 0.5f);
        EXPECT_NEAR(centre(devices.touch().buttons()[0].screen).y, to.y, 0.5f);
        EXPECT_TRUE(fires(to));
        EXPECT_FALSE(fires(from));
        ASSERT_EQ(file.onDisk().touchLayouts.count(shape), 1u);
        EXPECT_EQ(file.onDisk().touchLayouts.at(shape), devices.touch().current());

        // A drag onto another control stops short of it: no overlap is ever kept.
        const glm::vec2 jump = centre(devices.touch().buttons()[3].screen);
        router.pointerDown(4, to);
        router.pointerMove(4, jump);
        router.pointerUp(4, jump);
        EXPECT_FALSE(devices.touch().current().problem(devices.touch().aspect()).has_value());
        EXPECT_FALSE(fires(jump));

        // Size and opacity of the selected control (fire).
        const float before = devices.touch().buttons()[0].screen.z;
        click("Menu/Settings/LayoutEditor/Screen/Bigger");
        EXPECT_NEAR(devices.touch().buttons()[0].screen.z, before + 10.0f * size.y / 1080.0f, 0.5f);
        click("Menu/Settings/LayoutEditor/Screen/Fainter");
        EXPECT_FLOAT_EQ(file.onDisk().touchLayouts.at(shape).opacity, 0.8f);
        EXPECT_EQ(shown("Menu/Settings/LayoutEditor/Screen/Opacity"), "OPACITY 80%");

        // The left-handed preset: stick on the right, fire on the left.
        click("Menu/Settings/LayoutEditor/Screen/LeftHanded");
        EXPECT_GT(centre(devices.touch().stickRect()).x, size.x * 0.5f);
        EXPECT_LT(centre(devices.touch().buttons()[0].screen).x, size.x * 0.5f);
        EXPECT_TRUE(fires(centre(devices.touch().buttons()[0].screen)));
        EXPECT_TRUE(file.onDisk().touchLayouts.at(shape).controls[TouchLayout::stick].centre.x > 1080.0f);

        // The pause button comes down from its place at the top among the controls, and back.
        const auto pauseCentre = [&] {
            const glm::vec4 r = devices.touch().current().rect(TouchLayout::pause, devices.touch().aspect(), devices.touch().canvasWidth());
            return glm::vec2{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
        };
        const auto onScreen = [&](glm::vec2 c) { return glm::vec2{c.x * size.y / 1080.0f, size.y - c.y * size.y / 1080.0f}; };
        const glm::vec2 top = pauseCentre(), down{top.x, 560.0f};
        EXPECT_GT(top.y, TouchLayout::hudTop);
        ASSERT_TRUE(router.pointerDown(5, onScreen(top)));
        router.pointerMove(5, onScreen(down));
        router.pointerUp(5, onScreen(down));
        EXPECT_NEAR(pauseCentre().y, down.y, 0.5f);
        EXPECT_NEAR(file.onDisk().touchLayouts.at(shape).controls[TouchLayout::pause].centre.y, down.y, 0.5f);
        router.pointerDown(6, onScreen(down));
        router.pointerMove(6, onScreen(top));
        router.pointerUp(6, onScreen(top));
        EXPECT_NEAR(pauseCentre().y, top.y, 0.5f);
        EXPECT_FALSE(devices.touch().current().problem(devices.touch().aspect()).has_value());

        // Reset: the default, which the file no longer needs to hold.
        click("Menu/Settings/LayoutEditor/Screen/Reset");
        EXPECT_EQ(devices.touch().current(), TouchLayout::defaults(devices.touch().aspect()));
        EXPECT_EQ(file.onDisk().touchLayouts.count(shape), 0u);
        click("Menu/Settings/LayoutEditor/Screen/Done");
        EXPECT_FALSE(active("Menu/Settings/LayoutEditor/Screen"));
        // The settings screen's own changes keep the layout the editor left.
        click("Menu/Settings/Screen/TouchLayout");
        click("Menu/Settings/LayoutEditor/Screen/LeftHanded");
        click("Menu/Settings/LayoutEditor/Screen/Done");
        click("Menu/Settings/Screen/FovMore");
        EXPECT_EQ(file.onDisk().touchLayouts.count(shape), 1u);
        devices.updateSettings(InputSettings::defaults());
    }
    SDL_Quit();
}

// The controls panel shows what is bound and rebinds a key or a gamepad button from the next
// press; what that press then does changes at once.
TEST_F(SettingsScreen, TheControlsPanelRebindsFromTheNextPress) {
    SDL_Init(SDL_INIT_EVENTS);
    open(test::contentScene("menu.json"), 0);
    frames();
    click("Menu/SettingsButton");
    click("Menu/Settings/Screen/Controls");
    const std::string panel = "Menu/Settings/Controls/Screen/";
    ASSERT_TRUE(active(panel));
    EXPECT_EQ(shown(panel + "ReloadKey/Label"), "R");
    EXPECT_EQ(shown(panel + "JumpPad/Label"), "A");
    EXPECT_EQ(shown(panel + "FireKey"), "MOUSE L");
    EXPECT_EQ(shown(panel + "MoveForwardTouch"), "STICK");
    const auto holds = [&](SDL_Event down, SDL_Event up, std::string_view action) {
        test::deliver(devices, {down});
        frames(1);
        const bool held = engine.input().held(action);
        test::deliver(devices, {up});
        frames(1);
        return held;
    };

    // Reload onto T: the press binds instead of acting, and T then reloads.
    click(panel + "ReloadKey");
    EXPECT_EQ(shown(panel + "ReloadKey/Label"), "...");
    EXPECT_FALSE(holds(test::key(SDLK_t, true), test::key(SDLK_t, false), inputs::reload));
    EXPECT_EQ(shown(panel + "ReloadKey/Label"), "T");
    EXPECT_EQ(shown(panel + "Message"), "RELOAD IS NOW ON T");
    EXPECT_TRUE(holds(test::key(SDLK_t, true), test::key(SDLK_t, false), inputs::reload));
    EXPECT_FALSE(holds(test::key(SDLK_r, true), test::key(SDLK_r, false), inputs::reload));
    EXPECT_EQ(file.onDisk().keys.at("Reload"), "T");

    // Jump onto E, which Use had: Use takes Space, and the panel says so.
    click(panel + "JumpKey");
    test::deliver(devices, {test::key(SDLK_e, true), test::key(SDLK_e, false)});
    frames(1);
    EXPECT_EQ(shown(panel + "Message"), "E WAS ON USE: USE IS NOW ON SPACE");
    EXPECT_EQ(shown(panel + "UseKey/Label"), "SPACE");
    EXPECT_TRUE(holds(test::key(SDLK_e, true), test::key(SDLK_e, false), inputs::jump));
    EXPECT_TRUE(holds(test::key(SDLK_SPACE, true), test::key(SDLK_SPACE, false), inputs::use));

    // A gamepad cell waits for a gamepad button; Escape gives up.
    click(panel + "MeleePad");
    test::deliver(devices, {test::key(SDLK_k, true), test::key(SDLK_k, false)});
    frames(1);
    EXPECT_EQ(shown(panel + "Message"), "THAT WAS A KEY: PRESS A GAMEPAD BUTTON");
    test::deliver(devices, {test::padButton(SDL_CONTROLLER_BUTTON_Y, true), test::padButton(SDL_CONTROLLER_BUTTON_Y, false)});
    frames(1);
    EXPECT_EQ(shown(panel + "MeleePad/Label"), "Y");
    EXPECT_EQ(shown(panel + "NextWeaponPad/Label"), "RB");
    EXPECT_TRUE(holds(test::padButton(SDL_CONTROLLER_BUTTON_Y, true), test::padButton(SDL_CONTROLLER_BUTTON_Y, false), inputs::melee));
    click(panel + "CrouchKey");
    test::deliver(devices, {test::key(SDLK_ESCAPE, true), test::key(SDLK_ESCAPE, false)});
    frames(1);
    EXPECT_EQ(shown(panel + "Message"), "NOTHING CHANGED");
    EXPECT_EQ(file.onDisk().keys.at("Crouch"), "C");

    // Defaults bring every key and button back; the file follows.
    click(panel + "Defaults");
    EXPECT_EQ(file.onDisk().keys, InputSettings::defaults().keys);
    EXPECT_EQ(file.onDisk().padButtons, InputSettings::defaults().padButtons);
    EXPECT_EQ(shown(panel + "ReloadKey/Label"), "R");
    click(panel + "Back");
    EXPECT_FALSE(active(panel));
    SDL_Quit();
}

// The level scene with input devices, fed one frame at a time as the window does.
class LookSettingsInPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_EVENTS); }
    static void TearDownTestSuite() { SDL_Quit(); }
    ~LookSettingsInPlay() override { w.e.provide<DeviceInput>(nullptr); }

    void load(const InputSettings& s, std::initializer_list<int> owned) {
        devices.updateSettings(s);
        w.e.provide<DeviceInput>(&devices);
        ASSERT_TRUE(w.e.loadScene(2));
        w.e.activatePendingScene();
        const char* const slots[] = {"Gun1", "Gun2", "Gun3", "Gun4", "Gun5", "Bow", "Katana", "Shield", "Grenade1", "Grenade2", "Grenade3"};
        for (int i = 0; i < 11; ++i) weapon(slots[i])->haveWeapon = false;
        for (int i : owned) weapon(slots[i])->haveWeapon = true;
        frames(130);  // past the start, before which nothing is drawn for long
        inventory = w.find("Player/Camera/Weapons")->getComponent<WeaponInventory>();
        camera = w.find("Player/Camera")->getComponent<Camera>();
        player = w.e.findWithTag("Player");
    }
    WeaponBehavior* weapon(const std::string& slot) {
        return w.find(("Player/Camera/Weapons/" + slot).c_str())->getComponent<WeaponBehavior>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            devices.endFrame(1.0f / 60.0f);
            w.frames(1);
        }
    }
    // Degrees the player's body turns for one frame's mouse motion of `dx` pixels.
    float turnForMouse(int dx) {
        const float before = player->eulerAngles().y;
        test::deliver(devices, {test::mouseMotion(dx, 0)});
        frames(1);
        float turn = player->eulerAngles().y - before;
        while (turn > 180.0f) turn -= 360.0f;
        while (turn < -180.0f) turn += 360.0f;
        return turn;
    }

    missiontest::MissionWorld w;
    test::GameScenes scenes{w.e};
    SettingsFile file;
    DeviceInput devices{w.e.input(), InputSettings::defaults(), file.path};
    WeaponInventory* inventory = nullptr;
    Camera* camera = nullptr;
    GameObject* player = nullptr;
};

TEST_F(LookSettingsInPlay, TheFieldOfViewIsTheHipViewThatAimingNarrowsFrom) {
    InputSettings s = InputSettings::defaults();
    s.fieldOfView = 90.0f;
    load(s, {2});
    EXPECT_NEAR(camera->fieldOfView, 90.0f, 0.01f);

    w.e.input().setButton(inputs::aim, true);
    frames(24);
    EXPECT_NEAR(camera->fieldOfView, weapon("Gun3")->zoomFOV, 0.01f);
    w.e.input().setButton(inputs::aim, false);
    frames(24);
    EXPECT_NEAR(camera->fieldOfView, 90.0f, 0.01f);

    // A change from the settings screen is in force on the next frame.
    s.fieldOfView = 60.0f;
    devices.updateSettings(s);
    frames(1);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.01f);
}

TEST_F(LookSettingsInPlay, TheMouseTurnsByItsHipAimedAndScopedShares) {
    InputSettings s = InputSettings::defaults();
    s.mouseSensitivity = 0.2f;
    s.mouseAimScale = 0.5f;
    s.mouseScopeScale = 0.3f;
    load(s, {2, 4});
    devices.setPointerCaptured(true);
    const float rifleSlow = weapon("Gun3")->zoomSensitivity;
    const float sniperSlow = weapon("Gun5")->zoomSensitivity;

    EXPECT_NEAR(turnForMouse(20), 20 * 0.2f, 1e-3f);
    w.e.input().setButton(inputs::aim, true);
    frames(24);
    EXPECT_NEAR(turnForMouse(20), 20 * 0.2f * 0.5f * rifleSlow, 1e-3f);
    w.e.input().setButton(inputs::aim, false);
    frames(24);

    inventory->SwitchWeapon(4);
    for (int i = 0; i < 90 && inventory->switching; ++i) frames(1);
    w.e.input().setButton(inputs::aim, true);
    frames(24);
    EXPECT_NEAR(turnForMouse(20), 20 * 0.2f * 0.3f * sniperSlow, 1e-3f);
}

} // namespace
