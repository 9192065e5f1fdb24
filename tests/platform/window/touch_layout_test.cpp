// The touch layout: the default and left-handed layouts fit every screen shape without two
// controls overlapping, a layout goes through the settings file unchanged and a damaged one
// falls back control by control, and the touch controls follow a new layout at once.
#include "platform/window/touch_layout.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/window/control_settings.hpp"
#include "platform/window/device_input.hpp"
#include "tests/platform/window/sdl_events.hpp"

namespace sf {
namespace {

using namespace sf::test;

// Rectangles are x, y, width and height. Shared strips of half a pixel or less count as touching,
// which absorbs rounding: a square ending at x = 100 beside one starting at 99.6 gives w = 0.4 and
// an area of 0. A negative w or h means there is a gap, and also gives 0.
float overlapArea(glm::vec4 a, glm::vec4 b) {
    const float w = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f ? w * h : 0.0f;
}

// Every control's square on screen, as the touch controls resolve it.
std::vector<glm::vec4> onScreen(const TouchControls& t) {
    std::vector<glm::vec4> r;
    for (const auto& b : t.buttons()) r.push_back(b.screen);
    r.push_back(t.stickRect());
    return r;
}

TEST(TouchLayout, DefaultAndLeftHandedLayoutsFitEveryScreenWithoutOverlaps) {
    // Phones at 16:9, 19.5:9 and 20:9 (between shapes), tablets at 4:3 and 16:10.
    const glm::vec2 sizes[] = {{1920, 1080}, {2340, 1080}, {2400, 1080}, {1440, 1080}, {2048, 1536}, {1920, 1200}, {2560, 1600}};
    for (const glm::vec2 size : sizes) {
        for (const bool left : {false, true}) {
            const std::string where = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + (left ? " left-handed" : "");
            TouchControls touch;
            // The screen size comes first, because aspect() then tells which shape's defaults to
            // mirror and under which name to file them.
            touch.layout(size);
            const TouchLayout::Aspect& a = touch.aspect();
            std::map<std::string, TouchLayout> layouts;
            if (left) layouts[std::string(a.name)] = TouchLayout::defaults(a).mirrored(a);
            // For the right-handed pass the map is empty, which makes the controls use the default
            // layout of the shape.
            touch.setLayouts(layouts);
            EXPECT_FALSE(touch.current().problem(a).has_value()) << where << ": " << touch.current().problem(a).value_or("");
            const auto rects = onScreen(touch);
            for (std::size_t i = 0; i < rects.size(); ++i) {
                const glm::vec4 r = rects[i];
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.z <= size.x + 0.5f && r.y + r.w <= size.y + 0.5f)
                    << where << ": " << TouchLayout::names[i] << " leaves the screen";
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_EQ(overlapArea(r, rects[j]), 0.0f) << where << ": " << TouchLayout::names[i] << " overlaps " << TouchLayout::names[j];
            }
            // Left-handed puts the stick on the right and every button to the left of it.
            const float stickX = rects.back().x;
            EXPECT_EQ(stickX > size.x * 0.5f, left) << where;
        }
    }
}

TEST(TouchLayout, ProblemsNameTheControl) {
    // Layout coordinates for 4:3 span 1440 by 1080 with y growing upward, so a centre at x = 1430
    // lies 10 units from the right edge and one at y = 800 is near the top.
    const TouchLayout::Aspect& a = TouchLayout::nearestAspect(4.0f / 3.0f);
    const struct { const char* name; std::function<void(TouchLayout&)> change; const char* problem; } cases[] = {
        {"on another", [](TouchLayout& l) { l.controls[1].centre = l.controls[0].centre + glm::vec2{10, 0}; }, "Aim overlaps Fire"},
        {"off the edge", [](TouchLayout& l) { l.controls[3].centre.x = 1430; }, "Jump leaves the screen"},
        {"in the HUD", [](TouchLayout& l) { l.controls[3].centre.y = 800; }, "Jump is in the HUD at the top"},
        {"on the minimap", [](TouchLayout& l) { l.controls[11].centre = {200, 560}; }, "Use is on the minimap"},
        {"on the mirrored minimap", [](TouchLayout& l) {
             // The minimap changes sides with the layout: x = 200 falls on it in the default one,
             // and 1440 - 200 = 1240 in the mirrored one. The mirroring has to come before Use is
             // moved, or Use would be carried to the other side with it.
             l = l.mirrored(TouchLayout::aspects[0]);
             l.controls[11].centre = {1440 - 200, 560};
         }, "Use is on the minimap"},
        {"too small", [](TouchLayout& l) { l.controls[10].size = 20; }, "Stick has a size out of range"},
        {"too faint", [](TouchLayout& l) { l.opacity = 0.05f; }, "the opacity is out of range"},
        // The pause button keeps to its slot at the top, or comes down among the controls.
        {"pause slid in its slot", [](TouchLayout& l) { l.controls[TouchLayout::pause].centre.x += 50; }, "fits"},
        {"pause down among the controls", [](TouchLayout& l) { l.controls[TouchLayout::pause].centre = {720, 600}; }, "fits"},
        {"pause out of its slot in the HUD", [](TouchLayout& l) { l.controls[TouchLayout::pause].centre.x = 300; },
         "Pause is in the HUD at the top"},
        {"pause too big for its slot", [](TouchLayout& l) {
             l.controls[TouchLayout::pause].size = 140;
             l.controls[TouchLayout::pause].centre.y = 1005;
         },
         "Pause is in the HUD at the top"},
        {"pause on the fire button", [](TouchLayout& l) { l.controls[TouchLayout::pause].centre = l.controls[0].centre; },
         "Pause overlaps Fire"},
    };
    for (const auto& c : cases) {
        TouchLayout l = TouchLayout::defaults(a);
        c.change(l);
        EXPECT_EQ(l.problem(a).value_or("fits"), c.problem) << c.name;
    }
}

class TouchLayoutFile : public ::testing::Test {
protected:
    // deliver() sends events through SDL's own queue, so the events subsystem must be running
    // before the tests of this suite start.
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_EVENTS); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sf_touch_layout_" + std::to_string(::getpid()));
        // The folder is removed and not made again, so saving into it also relies on save creating
        // it.
        std::filesystem::remove_all(dir);
        path = (dir / "settings.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(TouchLayoutFile, LayoutsRoundTripPerShapeAndDamageFallsBackByControl) {
    InputSettings s = InputSettings::defaults();
    const auto& tall = TouchLayout::aspects[3];   // 19.5:9
    const auto& square = TouchLayout::aspects[0]; // 4:3
    TouchLayout moved = TouchLayout::defaults(tall);
    moved.controls[0].centre = {1200.5f, 600.25f};
    moved.controls[0].size = 260.0f;
    moved.opacity = 0.45f;
    // Layouts are stored by shape name, and only these two are set; the check on "16:9" below
    // shows that load does not fill in shapes the file lacks.
    s.touchLayouts["19.5:9"] = moved;
    s.touchLayouts["4:3"] = TouchLayout::defaults(square).mirrored(square);
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(InputSettings::load(path), s);
    EXPECT_EQ(InputSettings::load(path).touchLayouts.count("16:9"), 0u);

    // Damage: one control of the wrong kind, one shape whose controls now overlap.
    nlohmann::json j = nlohmann::json::parse(std::ifstream(path));
    // A string replaces the whole Reload entry, so its numbers cannot be read.
    j["touchLayouts"]["19.5:9"]["Reload"] = "big";
    j["touchLayouts"]["4:3"]["Aim"] = j["touchLayouts"]["4:3"]["Fire"];
    std::ofstream(path) << j.dump();
    ScopedLogCapture logs;
    const InputSettings back = InputSettings::load(path);
    // An unreadable control falls back alone, with Fire's move and the opacity kept. Overlapping
    // controls cost the whole shape, which is why 4:3 returns to the unmirrored defaults.
    const TouchLayout& tallBack = back.touchLayouts.at("19.5:9");
    EXPECT_EQ(tallBack.controls[0], moved.controls[0]);  // the rest kept
    EXPECT_FLOAT_EQ(tallBack.opacity, 0.45f);
    EXPECT_EQ(tallBack.controls[2], TouchLayout::defaults(tall).controls[2]);
    EXPECT_EQ(back.touchLayouts.at("4:3"), TouchLayout::defaults(square));
    EXPECT_EQ(back.keys, s.keys);
    ASSERT_EQ(logs.lines().size(), 2u);
    // The 4:3 line is expected first, as that shape stands ahead of 19.5:9 in TouchLayout::aspects
    // (index 0 against 3).
    EXPECT_NE(logs.lines()[0].find("touchLayouts.4:3\" does not fit the screen (Aim overlaps Fire)"), std::string::npos) << logs.lines()[0];
    EXPECT_NE(logs.lines()[1].find("touchLayouts.19.5:9\".Reload must have numbers"), std::string::npos) << logs.lines()[1];
}

TEST_F(TouchLayoutFile, TheTouchControlsFollowANewLayoutAtOnce) {
    Input input;
    DeviceInput devices{input, InputSettings::defaults(), path};
    // 2340 / 1080 equals 19.5 / 9, so current() below returns the layout of that shape; the size
    // must be set before it is read.
    devices.setScreenSize({2340, 1080});
    InputSettings s = devices.settings();
    TouchLayout l = devices.touch().current();
    l.controls[0].centre = {1200, 600};  // fire, into the middle of the screen
    s.touchLayouts["19.5:9"] = l;
    devices.updateSettings(s);

    const auto fireAt = [&](glm::vec2 p) {
        // SDL gives finger positions as fractions of the window, so pixels are divided by the
        // screen size.
        deliver(devices, {finger(SDL_FINGERDOWN, 1, p.x / 2340.0f, p.y / 1080.0f)});
        devices.endFrame(1.0f / 60.0f);
        input.sample();
        const bool fired = input.held(inputs::fire);
        deliver(devices, {finger(SDL_FINGERUP, 1, p.x / 2340.0f, p.y / 1080.0f)});
        devices.endFrame(1.0f / 60.0f);
        input.sample();
        return fired;
    };
    // Layout y counts from the bottom and touch y from the top, so a centre at 600 is touched at
    // 1080 - 600 = 480.
    EXPECT_TRUE(fireAt({1200, 1080 - 600}));
    EXPECT_FALSE(fireAt({2340 - 300, 1080 - 300}));  // where it was
    EXPECT_EQ(InputSettings::load(path).touchLayouts.at("19.5:9"), l);
    // Another shape keeps its own layout.
    devices.setScreenSize({1440, 1080});
    EXPECT_EQ(devices.touch().current(), TouchLayout::defaults(TouchLayout::aspects[0]));
}

TEST_F(TouchLayoutFile, RebindingAGamepadButtonChangesWhatItDoesAndSwapsAClash) {
    Input input;
    DeviceInput devices{input, InputSettings::defaults(), path};
    // The action is read between press and release, after endFrame and sample have carried the
    // event into input; the release then runs through a frame of its own, so that one call does
    // not affect the next.
    const auto held = [&](SDL_GameControllerButton b, std::string_view action) {
        deliver(devices, {padButton(b, true)});
        devices.endFrame(1.0f / 60.0f);
        input.sample();
        const bool h = input.held(action);
        deliver(devices, {padButton(b, false)});
        devices.endFrame(1.0f / 60.0f);
        input.sample();
        return h;
    };
    EXPECT_TRUE(held(SDL_CONTROLLER_BUTTON_A, inputs::jump));
    std::string message;
    // Taking a button that is in use swaps the two: Reload gets A, and Jump receives X, which
    // Reload held before.
    ASSERT_TRUE(devices.rebindPad(std::string(inputs::reload), "a", &message));  // A jumped, X reloaded
    EXPECT_EQ(message, "A was on Jump: Jump is now on X");
    EXPECT_TRUE(held(SDL_CONTROLLER_BUTTON_A, inputs::reload));
    EXPECT_FALSE(held(SDL_CONTROLLER_BUTTON_A, inputs::jump));
    EXPECT_TRUE(held(SDL_CONTROLLER_BUTTON_X, inputs::jump));
    EXPECT_FALSE(devices.rebindPad(std::string(inputs::reload), "dpup"));
    EXPECT_FALSE(devices.rebindPad(std::string(inputs::reload), "nosuchbutton"));
    // The two refused calls above must leave the saved binding as it was, here "a" for Reload.
    EXPECT_EQ(InputSettings::load(path).padButtons.at(std::string(inputs::reload)), "a");
    EXPECT_EQ(InputSettings::load(path).padButtons.at(std::string(inputs::jump)), "x");

    // A capture takes the next press instead of acting on it.
    devices.captureNextPress();
    // The captured press is consumed, so crouch stays released; the name is handed out once, and a
    // second takeCaptured returns an empty string. The pad button's name carries the prefix
    // "pad:", the key's name below has none.
    EXPECT_FALSE(held(SDL_CONTROLLER_BUTTON_B, inputs::crouch));
    EXPECT_EQ(devices.takeCaptured(), "pad:b");
    EXPECT_EQ(devices.takeCaptured(), "");
    devices.captureNextPress();
    deliver(devices, {key(SDLK_t, true), key(SDLK_t, false)});
    EXPECT_EQ(devices.takeCaptured(), "T");
}

} // namespace
} // namespace sf
