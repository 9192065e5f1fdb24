// The settings screen from the main menu and the pause screen, and the look settings in
// play: what the screen changes is in the settings file and in force at once.
#include <cmath>
#include <filesystem>
#include <string>

#include "menus/settings_panel.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/weapon_inventory.hpp"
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
