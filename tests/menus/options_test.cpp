// The settings screen's second page and what its settings do in play: every button steps its
// setting, shown at once and kept in the settings file; gyro aim says so and stays off where
// there is no gyroscope; a damaged settings file is told of once; reduced motion keeps the
// weapon's kick off the screen while the recoil runs on.
#include <filesystem>
#include <string>

#include "menus/options_panel.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/window/device_input.hpp"
#include "tests/menus/menu_fixture.hpp"
#include "tests/mission/mission_world.hpp"
#include "tests/platform/window/sdl_events.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

// Gives each test a settings path of its own and removes the directory at both ends, the first
// time for anything an aborted run left behind. The directory is named after the running test, so
// this can only be created while a test is running.
struct SettingsFile {
    SettingsFile() {
        dir = std::filesystem::temp_directory_path() /
              ("sf_options_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        path = (dir / "settings.json").string();
    }
    ~SettingsFile() { std::filesystem::remove_all(dir); }
    // Reads the file again on every call, so a check sees what was really written and not what the
    // devices hold in memory.
    InputSettings onDisk() const { return InputSettings::load(path); }
    std::filesystem::path dir;
    std::string path;
};

class OptionsScreen : public test::MenuTest {
protected:
    OptionsScreen() {
        engine.provide<DeviceInput>(&devices);
        engine.provide<PlaySettings>(devices.playSettings());
    }
    // The engine belongs to the base class and outlives the devices declared here. Both services
    // are withdrawn first, so the engine is not left with pointers to destroyed objects.
    ~OptionsScreen() override {
        engine.provide<DeviceInput>(nullptr);
        engine.provide<PlaySettings>(nullptr);
    }
    std::string shown(const std::string& path) { return component<Text>(path).text; }

    // Must stay above devices, whose initializer uses file.path. Members are destroyed in reverse,
    // so the directory goes only after the devices are gone.
    SettingsFile file;
    DeviceInput devices{engine.input(), InputSettings::defaults(), file.path};
};

TEST_F(OptionsScreen, EachButtonStepsItsSettingIntoTheFileAndShowsIt) {
    open(test::contentScene("menu.json"), 0);
    frames();
    click("Menu/SettingsButton");
    const std::string page = "Menu/Settings/Options/Screen/";
    EXPECT_FALSE(active(page));
    click("Menu/Settings/Screen/More");
    ASSERT_TRUE(active(page));

    // The check is a plain function pointer, which a lambda without captures converts to. The same
    // one is run on the file and on the settings in force.
    struct Case { const char* button; const char* text; bool (*onDisk)(const PlaySettings&); };
    // The order matters: every row is one press that starts from where the row before left the
    // setting. HudScale goes to 125%, then 150%, then wraps to 75%. FrameCap goes to 30, then
    // none, where 0 is stored, then back to 60. The dead zone is compared with a tolerance because
    // its float need not be exactly 0.25.
    const Case cases[] = {
        {"Captions", "CAPTIONS: ON", [](const PlaySettings& p) { return p.captions; }},
        {"ColourBlind", "COLOUR-BLIND: ON", [](const PlaySettings& p) { return p.colourBlind; }},
        {"ReducedMotion", "REDUCED MOTION: ON", [](const PlaySettings& p) { return p.reducedMotion; }},
        {"HudScale", "HUD SCALE: 125%", [](const PlaySettings& p) { return p.hudScale == 1.25f; }},
        {"HudScale", "HUD SCALE: 150%", [](const PlaySettings& p) { return p.hudScale == 1.5f; }},
        {"HudScale", "HUD SCALE: 75%", [](const PlaySettings& p) { return p.hudScale == 0.75f; }},
        {"TextSize", "TEXT SIZE: 125%", [](const PlaySettings& p) { return p.textSize == 1.25f; }},
        {"FrameCap", "FRAME CAP: 30", [](const PlaySettings& p) { return p.frameCap == 30; }},
        {"FrameCap", "FRAME CAP: NONE", [](const PlaySettings& p) { return p.frameCap == 0; }},
        {"FrameCap", "FRAME CAP: 60", [](const PlaySettings& p) { return p.frameCap == 60; }},
        {"RenderScale", "RENDER SCALE: 75%", [](const PlaySettings& p) { return p.renderScale == 0.75f; }},
        {"Shadows", "SHADOWS: LOW", [](const PlaySettings& p) { return p.shadows == ShadowQuality::Low; }},
        {"Shadows", "SHADOWS: OFF", [](const PlaySettings& p) { return p.shadows == ShadowQuality::Off; }},
        {"StickCurve", "STICK: EXPONENT 2",
         [](const PlaySettings& p) { return p.stickCurve == StickCurve::Exponent && p.stickExponent == 2.0f; }},
        {"StickCurve", "STICK: EXPONENT 3", [](const PlaySettings& p) { return p.stickExponent == 3.0f; }},
        {"StickCurve", "STICK: LINEAR", [](const PlaySettings& p) { return p.stickCurve == StickCurve::Linear; }},
        {"DeadZone", "DEAD ZONE: 25%", [](const PlaySettings& p) { return std::abs(p.stickDeadZone - 0.25f) < 1e-5f; }},
        {"AimAssist", "AIM ASSIST: SLOW", [](const PlaySettings& p) { return p.aimAssist && !p.aimAssistPull; }},
        {"AimAssist", "AIM ASSIST: SLOW + PULL", [](const PlaySettings& p) { return p.aimAssist && p.aimAssistPull; }},
        {"AimAssist", "AIM ASSIST: OFF", [](const PlaySettings& p) { return !p.aimAssist && !p.aimAssistPull; }},
        {"AimAssist", "AIM ASSIST: SLOW", [](const PlaySettings& p) { return p.aimAssist; }},
        {"FireOnSight", "FIRE ON SIGHT: ON", [](const PlaySettings& p) { return p.fireOnSight; }},
        {"EffectsVolume", "EFFECTS: 75%", [](const PlaySettings& p) { return p.effectsVolume == 0.75f; }},
        {"MusicVolume", "MUSIC: 75%", [](const PlaySettings& p) { return p.ambienceVolume == 0.75f; }},
        {"InterfaceVolume", "INTERFACE: 75%", [](const PlaySettings& p) { return p.interfaceVolume == 0.75f; }},
        {"InterfaceVolume", "INTERFACE: 50%", [](const PlaySettings& p) { return p.interfaceVolume == 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        click(page + c.button);
        EXPECT_EQ(shown(page + c.button + "/Label"), c.text);
        // The press must have saved the file already; nothing here closes the page or runs a frame
        // first.
        EXPECT_TRUE(c.onDisk(file.onDisk().play));
        EXPECT_TRUE(c.onDisk(*devices.playSettings())) << "in force at once";
    }
    // The look speeds set on the first page are kept.
    EXPECT_FLOAT_EQ(file.onDisk().fieldOfView, InputSettings::defaults().fieldOfView);
    // Firing on sight takes the touch fire button away: a press where it was fires nothing.
    const glm::vec4 fire = devices.touch().buttons()[0].screen;
    // The rectangle above was taken by position in the list, so the test stops if the first button
    // is not fire.
    ASSERT_EQ(devices.touch().buttons()[0].action, inputs::fire);
    EXPECT_FALSE(devices.touch().fireButtonShown());
    devices.touch().setVisible(true);
    // x and y are a corner and z and w the size, so this point is the middle of the rectangle. The
    // touch is still accepted, but the next check shows that the fire button is not held.
    EXPECT_TRUE(devices.touch().pointerDown(5, {fire.x + fire.z * 0.5f, fire.y + fire.w * 0.5f})) << "it looks instead";
    EXPECT_FALSE(devices.touch().held(0));
    // Lifts the same pointer again so that no touch stays down for the rest of the test.
    devices.touch().pointerUp(5);

    // No gyroscope on this machine: the option says so and its buttons do nothing.
    EXPECT_EQ(shown(page + "GyroAim/Label"), "GYRO AIM: NO GYROSCOPE");
    for (const char* b : {"GyroAim", "GyroSpeed", "GyroAiming"}) {
        SCOPED_TRACE(b);
        // Checked in two ways: the button is marked as off, and a direct click is refused. The
        // fixture's click() would treat that refusal as a failure.
        EXPECT_FALSE(component<Button>(page + b).interactable);
        EXPECT_FALSE(component<Button>(page + b).click());
    }
    EXPECT_FALSE(file.onDisk().play.gyroAim);

    click(page + "Close");
    EXPECT_FALSE(active(page));
    EXPECT_TRUE(active("Menu/Settings/Screen"));
    // A change on the first page, open all along, keeps the second page's settings.
    click("Menu/Settings/Screen/FovMore");
    // One press of FovMore adds 5 to the default field of view, which no row above has changed.
    EXPECT_FLOAT_EQ(file.onDisk().fieldOfView, InputSettings::defaults().fieldOfView + 5.0f);
    EXPECT_TRUE(file.onDisk().play.captions);
    EXPECT_EQ(file.onDisk().play.shadows, ShadowQuality::Off);
}

TEST_F(OptionsScreen, ADamagedSettingsFileIsToldOfOnceAndTheNoticeGoes) {
    // Left with the devices before the menu opens, so that the menu finds it when it starts.
    devices.setSettingsNotice({"hudScale", "frameCap"});
    open(test::contentScene("menu.json"), 0);
    frames();
    ASSERT_TRUE(active("Menu/Settings/Options/Notice"));
    const std::string said = shown("Menu/Settings/Options/Notice/Text");
    // Only the names of the damaged settings are looked for, so the wording around them can change
    // freely.
    EXPECT_NE(said.find("hudScale"), std::string::npos) << said;
    EXPECT_NE(said.find("frameCap"), std::string::npos) << said;
    EXPECT_TRUE(devices.takeSettingsNotice().empty()) << "told once: the notice is taken";
    // 540 frames of a sixtieth of a second make nine seconds of game time, by which the notice
    // must have gone.
    for (int i = 0; i < 9 * 60; ++i) frames();
    EXPECT_FALSE(active("Menu/Settings/Options/Notice"));

    // The next screen (here the menu again) says nothing.
    open(test::contentScene("menu.json"), 0);
    frames();
    EXPECT_FALSE(active("Menu/Settings/Options/Notice"));
}

// The level scene with the player's settings, one frame at a time as the window runs it.
class PlaySettingsInPlay : public ::testing::Test {
protected:
    // SDL is started once for the whole suite and only for events, so no window or video is
    // needed.
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_EVENTS); }
    static void TearDownTestSuite() { SDL_Quit(); }
    // This body runs while all members still exist, so the world lets go of the devices before
    // they are destroyed.
    ~PlaySettingsInPlay() override {
        w.e.provide<DeviceInput>(nullptr);
        w.e.provide<PlaySettings>(nullptr);
    }
    // Can be called again within a test: it applies the settings, loads the level anew and looks
    // up the player and camera of the new scene. A pointer kept from an earlier load must not be
    // used.
    void load(const InputSettings& s) {
        devices.updateSettings(s);
        w.e.provide<DeviceInput>(&devices);
        w.e.provide<PlaySettings>(devices.playSettings());
        ASSERT_TRUE(w.e.loadScene(2));
        w.e.activatePendingScene();
        const char* const slots[] = {"Gun1", "Gun2", "Gun3", "Gun4", "Gun5", "Bow", "Katana", "Shield", "Grenade1", "Grenade2", "Grenade3"};
        // Takes away all eleven weapons and then gives back Gun3 alone, so the recoil measured is
        // that of one known weapon.
        for (int i = 0; i < 11; ++i) w.find(("Player/Camera/Weapons/" + std::string(slots[i])).c_str())->getComponent<WeaponBehavior>()->haveWeapon = false;
        w.find("Player/Camera/Weapons/Gun3")->getComponent<WeaponBehavior>()->haveWeapon = true;
        // Lets the level start and settle before a test measures anything.
        frames(130);
        look = w.e.findWithTag("Player")->getComponent<LookController>();
        camera = w.find("Player/Camera");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The devices finish their frame before the world steps, and both advance once per
            // pass, so neither falls behind the other.
            devices.endFrame(1.0f / 60.0f);
            w.frames(1);
        }
    }
    // The view's pitch on screen, degrees up positive.
    float screenPitch() const {
        // The y part of a unit forward vector is the sine of the pitch: 0.5 gives 30 degrees.
        // Rounding can push it slightly beyond 1, where asin returns NaN, hence the clamp.
        const Vec3 f = camera->forward();
        return std::asin(std::clamp(f.y, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    }

    // Declared first because the scenes and the devices are built from its engine, which must also
    // outlive them.
    missiontest::MissionWorld w;
    test::GameScenes scenes{w.e};
    SettingsFile file;
    DeviceInput devices{w.e.input(), InputSettings::defaults(), file.path};
    LookController* look = nullptr;
    GameObject* camera = nullptr;
};

TEST_F(PlaySettingsInPlay, ReducedMotionKeepsTheKickOffTheScreenButTheRecoilRuns) {
    // The full-motion run shows that the kick is large enough to be seen, without which the still
    // view of the second run would prove nothing.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        InputSettings s = InputSettings::defaults();
        s.play.reducedMotion = reduced;
        load(s);
        ASSERT_NE(look, nullptr);
        const float before = screenPitch();
        // Peaks are kept over all 20 frames, since the view may already have come back by the last
        // one.
        float climb = 0, moved = 0;
        w.e.input().setButton(inputs::fire, true);
        for (int i = 0; i < 20; ++i) {
            frames(1);
            climb = std::max(climb, look->recoilY);
            moved = std::max(moved, std::abs(screenPitch() - before));
        }
        // Released before the next pass, which would otherwise load its level with the trigger
        // still held.
        w.e.input().setButton(inputs::fire, false);
        EXPECT_GT(climb, 0.1f) << "the weapon's recoil state runs either way";
        if (reduced) {
            EXPECT_LT(moved, 0.01f) << "the view stays where the player holds it";
            // With the kick kept out, the pitch of the view has to equal the pitch the player's
            // own input asks for.
            EXPECT_NEAR(look->inputY, look->pitch(), 1e-4f);
        } else {
            EXPECT_GT(moved, 0.5f) << "the kick shows on screen";
        }
    }
}

} // namespace
