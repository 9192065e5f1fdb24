// The level in the real window loop, played by touch: finger events pushed onto SDL's queue
// go through the window's event pump to the on-screen stick, and the player walks the way the
// stick is pushed.
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/game_modules.hpp"
#include "platform/client/desktop_client.hpp"
#include "platform/client/register.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/memory_preference_store.hpp"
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

} // namespace
} // namespace sf
