// The level in the real window loop, played by touch: finger events pushed onto SDL's queue
// go through the window's event pump to the on-screen stick, the look area and the buttons.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/bot.hpp"
#include "app/game_modules.hpp"
#include "platform/client/desktop_client.hpp"
#include "platform/client/register.hpp"
#include "platform/core/engine.hpp"
#include "platform/client/ui_layout.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "progress/keys.hpp"
#include "weapons/weapon_behavior.hpp"

namespace sf {
namespace {

constexpr int kLevelScene = 2;

SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 4) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The level in a hidden 640x360 window with the game's services.
class TouchPlay : public ::testing::Test {
protected:
    static EngineOptions registered() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        registerGameComponents();
        registerClientComponents();
        return EngineOptions{7, {}, false};
    }
    void SetUp() override {
        options.width = 640;
        options.height = 360;
        options.hidden = true;
        options.settingsPath.clear();
        client = DesktopClient::open(engine, options);
        if (client == nullptr) GTEST_SKIP() << "no window or GL context here";
        ASSERT_TRUE(engine.loadScene(kLevelScene));
    }

    Engine engine{registered()};
    MemoryPreferenceStore prefs;
    GameServices services{engine, prefs, true};
    ClientOptions options;
    std::unique_ptr<DesktopClient> client;
};

TEST_F(TouchPlay, PushingTheStickForwardWalksThePlayerForward) {
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(client->frame(1.0f / 60));
    GameObject* player = engine.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 start = player->position();
    const Vec3 forward = player->forward();

    // A finger on the stick's centre, then pushed up to the rim: forward at full deflection.
    const glm::vec4 stick = client->devices().touch().stickRect();
    const float cx = (stick.x + stick.z * 0.5f) / options.width, cy = (stick.y + stick.w * 0.5f) / options.height;
    const float up = stick.w * 0.45f / options.height;
    SDL_Event down = finger(SDL_FINGERDOWN, cx, cy), move = finger(SDL_FINGERMOTION, cx, cy - up);
    SDL_PushEvent(&down);
    SDL_PushEvent(&move);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(client->frame(1.0f / 60));
    EXPECT_TRUE(client->devices().touch().visible()) << "the touch controls did not come up for a finger";
    const Vec3 walked = player->position() - start;
    EXPECT_GT(glm::dot(walked, forward), 1.5f) << "a second with the stick pushed forward";
    EXPECT_LT(std::abs(glm::dot(walked, player->right())), 0.5f) << "it walked sideways";

    // The finger lifted: the player stops.
    SDL_Event lift = finger(SDL_FINGERUP, cx, cy - up);
    SDL_PushEvent(&lift);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(client->frame(1.0f / 60));
    const Vec3 stopped = player->position();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(client->frame(1.0f / 60));
    EXPECT_LT(glm::length(player->position() - stopped), 0.1f) << "still walking with no finger down";
}

// The fire button, tapped again and again with a second finger while the first holds the
// stick: every tap fires the shotgun once, also a tap that goes down and up between two frames.
TEST_F(TouchPlay, EveryTapOfTheFireButtonFiresWhileTheStickIsHeld) {
    for (int i = 0; i < 130; ++i) ASSERT_TRUE(client->frame(1.0f / 60));
    GameObject* gun = engine.scene().find("Player/Camera/Weapons/Gun1");
    ASSERT_NE(gun, nullptr);
    auto* weapon = gun->getComponent<WeaponBehavior>();
    ASSERT_NE(weapon, nullptr);
    const auto shells = [&] { return weapon->bulletsLeft; };
    ASSERT_EQ(shells(), 7);

    const TouchControls& touch = client->devices().touch();
    glm::vec4 fire{0.0f};
    for (const auto& b : touch.buttons())
        if (b.action == "Fire") fire = b.screen;
    ASSERT_GT(fire.z, 0.0f);
    const float fx = (fire.x + fire.z * 0.5f) / options.width, fy = (fire.y + fire.w * 0.5f) / options.height;
    const glm::vec4 stick = touch.stickRect();
    const float sx = (stick.x + stick.z * 0.5f) / options.width, sy = (stick.y + stick.w * 0.5f) / options.height;
    SDL_Event hold = finger(SDL_FINGERDOWN, sx, sy, 1), nudge = finger(SDL_FINGERMOTION, sx + 0.01f, sy - 0.01f, 1);
    SDL_PushEvent(&hold);
    SDL_PushEvent(&nudge);
    for (int tap = 0; tap < 3; ++tap) {
        SDL_Event down = finger(SDL_FINGERDOWN, fx, fy, 2), up = finger(SDL_FINGERUP, fx, fy, 2);
        SDL_PushEvent(&down);
        if (tap < 2) {
            ASSERT_TRUE(client->frame(1.0f / 60));  // the last tap lifts before the frame
        }
        SDL_PushEvent(&up);
        for (int i = 0; i < 70; ++i) ASSERT_TRUE(client->frame(1.0f / 60));  // the pump's reload of a shell waits
        EXPECT_EQ(shells(), 6 - tap) << "tap " << tap + 1;
    }
}

// One finger on the screen, moved by SDL finger events in window pixels.
class Finger {
public:
    Finger(SDL_FingerID id, glm::vec2 screen) : id_(id), screen_(screen) {}
    void press(glm::vec2 p) {
        if (down_) lift();
        push(SDL_FINGERDOWN, p);
        down_ = true;
    }
    void moveTo(glm::vec2 p) {
        if (down_) push(SDL_FINGERMOTION, p);
    }
    void lift() {
        if (down_) push(SDL_FINGERUP, at_);
        down_ = false;
    }
    bool down() const { return down_; }
    glm::vec2 at() const { return at_; }

private:
    void push(Uint32 type, glm::vec2 p) {
        at_ = p;
        SDL_Event e = finger(type, p.x / screen_.x, p.y / screen_.y, id_);
        SDL_PushEvent(&e);
    }
    SDL_FingerID id_;
    glm::vec2 screen_, at_{0.0f};
    bool down_ = false;
};

// The centre of a shown UI object's rect on the screen (the button named by path), or -1s.
glm::vec2 centreOf(Engine& engine, glm::vec2 screen, const std::string& path) {
    struct Finder : UiVisitor {
        GameObject* target = nullptr;
        glm::vec2 centre{-1.0f};
        void visit(GameObject& object, const UiNode& node) override {
            if (&object == target) centre = {node.screenRect.x + 0.5f * node.screenRect.z, node.screenRect.y + 0.5f * node.screenRect.w};
        }
    } finder;
    finder.target = engine.scene().find(path);
    if (finder.target == nullptr) return glm::vec2{-1.0f};
    UiLayout layout;
    layout.walk(engine, screen, finder);
    return finder.centre;
}

float wrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// The first mission won by touch alone, as a person on a phone plays it: the stick walks,
// a finger dragged on the look area turns the view, the fire button shoots back at the guards,
// the HUD's use button picks up the documents and, held, plants the bomb, and NEXT on the
// complete screen pays the coins. What to do next is read from the scene as a player sees it.
TEST_F(TouchPlay, TheFirstMissionIsWonWithTheStickAndTheButtons) {
    constexpr float dt = 1.0f / 30;
    const glm::vec2 screen(options.width, options.height);
    PlayStateReader reader(engine);
    const PlayState& s = reader.read();
    for (int i = 0; i < 300 && !(s.player && s.mission > 0); ++i) {
        ASSERT_TRUE(client->frame(dt));
        reader.read();
    }
    ASSERT_TRUE(s.player && s.chapter == 1 && s.mission == 1) << "the level did not set up the first mission";

    Finger stick(1, screen), look(2, screen), fire(3, screen), use(4, screen);
    // The first touch brings the controls up; then their places are known.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (!client->frame(dt)) return false;
        reader.read();
        return true;
    };
    const glm::vec2 nowhere{screen.x * 0.5f, screen.y * 0.5f};
    look.press(nowhere);
    look.lift();
    ASSERT_TRUE(frames(2));
    const TouchControls& touch = client->devices().touch();
    ASSERT_TRUE(touch.visible());
    glm::vec2 fireAt{-1.0f};
    for (const auto& b : touch.buttons())
        if (b.action == "Fire") fireAt = {b.screen.x + 0.5f * b.screen.z, b.screen.y + 0.5f * b.screen.w};
    const glm::vec4 base = touch.stickRect();
    const glm::vec2 stickAt{base.x + 0.5f * base.z, base.y + 0.5f * base.w};
    const glm::vec2 useAt = centreOf(engine, screen, "HUD/UseButton");
    ASSERT_GT(fireAt.x, 0.0f);
    ASSERT_GT(useAt.x, 0.0f);
    // Where a look drag starts: on the side away from the stick, clear of every button and picture.
    glm::vec2 lookAt{-1.0f};
    for (float y = 0.3f; y < 0.8f && lookAt.x < 0; y += 0.05f)
        for (float x = 0.55f; x < 0.9f && lookAt.x < 0; x += 0.05f) {
            const glm::vec2 p = screen * glm::vec2(touch.leftHanded() ? 1.0f - x : x, y);
            bool blocked = true;
            client->pointers().buttonAt(p, &blocked);
            bool onControl = false;
            for (const auto& b : touch.buttons())
                onControl = onControl || (p.x > b.screen.x - 20 && p.x < b.screen.x + b.screen.z + 20 &&
                                          p.y > b.screen.y - 20 && p.y < b.screen.y + b.screen.w + 20);
            if (!blocked && !onControl) lookAt = p;
        }
    ASSERT_GT(lookAt.x, 0.0f) << "no free place to drag the view from";

    // How far the view turns for a pixel dragged, across and up and down.
    const auto drag = [&](glm::vec2 by) {
        if (!look.down() || glm::length(look.at() - lookAt) > 80.0f) {
            look.press(lookAt);
            if (!frames(1)) return false;
        }
        look.moveTo(look.at() + by);
        return true;
    };
    ASSERT_TRUE(drag({0, 0}));
    float yaw = s.yaw, pitch = s.pitch;
    ASSERT_TRUE(drag({40, 0}) && frames(3));
    const float perX = wrapDegrees(s.yaw - yaw) / 40.0f;
    yaw = s.yaw;
    pitch = s.pitch;
    ASSERT_TRUE(drag({0, 20}) && frames(3));
    const float perY = (s.pitch - pitch) / 20.0f;
    ASSERT_GT(std::abs(perX), 1e-3f) << "dragging on the look area did not turn the view";
    ASSERT_GT(std::abs(perY), 1e-3f) << "dragging on the look area did not tilt the view";
    // One drag towards a direction of view; the degrees still off.
    const auto aim = [&](float toYaw, float toPitch) {
        const float dy = wrapDegrees(toYaw - s.yaw), dp = toPitch - s.pitch;
        drag({std::clamp(0.8f * dy / perX, -40.0f, 40.0f), std::clamp(0.8f * dp / perY, -30.0f, 30.0f)});
        return std::hypot(dy, dp);
    };
    const auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    const auto yawTo = [](Vec3 a, Vec3 b) { return glm::degrees(std::atan2(b.x - a.x, b.z - a.z)); };

    const float reach = 0.45f * base.w;
    bool collected = false;
    int tapIn = 0;
    for (int f = 0; f < 6000 && !s.complete; ++f) {
        ASSERT_FALSE(s.failed) << "killed at frame " << f << " (collected: " << s.collected << ")";
        fire.lift();
        if (!s.enemies.empty()) {
            // Shoot back: onto the nearest, a tap of fire once the crosshair is on it.
            stick.lift();
            use.lift();
            const Vec3 target = *std::min_element(s.enemies.begin(), s.enemies.end(), [&](Vec3 a, Vec3 b) {
                return glm::length(a - s.eye) < glm::length(b - s.eye);
            });
            const float distance = glm::length(target - s.eye);
            const float off = aim(yawTo(s.eye, target), glm::degrees(std::atan2(target.y - s.eye.y, flat(s.eye, target))));
            if (off < std::max(1.0f, glm::degrees(std::atan2(0.3f, std::max(1.0f, distance)))) && (f % 2) == 0)
                fire.press(fireAt);
        } else if (s.goal && flat(s.position, s.goalAt) < 0.6f) {
            // At the documents: a tap of use now and then; at the site: use held.
            stick.lift();
            if (s.collected) {
                if (!use.down()) use.press(useAt);
            } else if (tapIn-- <= 0) {
                use.press(useAt);
                tapIn = 10;
            } else {
                use.lift();
            }
        } else if (s.goal) {
            use.lift();
            const Vec3 way = flat(s.position, s.goalAt) > 1.0f ? s.way : s.goalAt;
            const float off = aim(yawTo(s.eye, way), 0.0f);
            if (off < 35.0f) {
                if (!stick.down()) stick.press(stickAt);
                stick.moveTo(stickAt - glm::vec2(0, reach));
            } else {
                stick.lift();
            }
        } else {
            stick.lift();
        }
        collected = collected || s.collected;
        ASSERT_TRUE(frames(1));
    }
    stick.lift();
    look.lift();
    use.lift();
    fire.lift();
    ASSERT_TRUE(s.complete) << "the mission was not won (documents collected: " << collected << ")";

    // NEXT on the complete screen, tapped: the coins are paid and the second level is open.
    glm::vec2 nextAt{-1.0f};
    for (int i = 0; i < 120 && nextAt.x < 0; ++i) {
        ASSERT_TRUE(frames(1));
        nextAt = centreOf(engine, screen, "HUD/LevelEnd/CompleteScreen/Next");
    }
    ASSERT_GT(nextAt.x, 0.0f) << "no NEXT button on the complete screen";
    for (int i = 0; i < 10 && prefs.getInt(progress::keys::cash, 0) == 0; ++i) {
        use.press(nextAt);
        ASSERT_TRUE(frames(1));
        use.lift();
        ASSERT_TRUE(frames(30));
    }
    EXPECT_EQ(prefs.getInt(progress::keys::cash, 0), 60);
    EXPECT_GE(prefs.getInt(progress::keys::levelReached[0], 0), 1);
}

} // namespace
} // namespace sf
