/*
 * Checks small scenery components: turning props, scrolling water, a flickering lamp, camera
 * switching, an idle animation and weather that follows the player. Each test makes its own
 * MissionWorld, creates bare objects in code, sets the fields that matter and then steps the
 * engine. Components do their start work in the first frame, so references and tuning values go in
 * before it and results are read after it. Clock-driven behaviour is compared with game time,
 * per-frame behaviour with the number of frames run.
 */
#include <gtest/gtest.h>

#include "mission/flickering_light.hpp"
#include "mission/follow_player.hpp"
#include "mission/helicopter_motor.hpp"
#include "mission/rotate.hpp"
#include "mission/rotation_weaapns.hpp"
#include "mission/swich_cameras.hpp"
#include "mission/test.hpp"
#include "mission/water_ver.hpp"
#include "mission_world.hpp"

using namespace sf;

namespace {

// A quaternion and its negative are the same rotation, so the absolute dot product is compared
// with 1. The tolerance of 1e-5 lets through a difference of about half a degree.
void expectRotation(Quat actual, Quat expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

TEST(AmbientScripts, PerFrameTurnsFollowTheFrameCountAndRotateFollowsGameTime) {
    missiontest::MissionWorld w;
    GameObject* rotor = w.e.createObject("Rotor");
    rotor->setEulerAngles({0, 30, 0});
    rotor->addComponent<HelicopterMotor>()->speed = 3;
    GameObject* showcase = w.e.createObject("Showcase");
    auto* spin = showcase->addComponent<RotationWeaapns>();
    // Three different speeds, so that two axes swapped by mistake would show.
    spin->xRoraionSpeed = 1;
    spin->yRotaionSpeed = 2;
    spin->zRoraionSpeed = 0.5f;
    GameObject* sign = w.e.createObject("Sign");
    sign->setEulerAngles({20, 0, 10}); // tilted at start
    sign->addComponent<Rotate>();

    Quat rotorExpected = rotor->rotation();
    Quat showcaseExpected = showcase->rotation();
    for (int i = 0; i < 30; ++i) {
        w.e.frame(i % 2 ? 1 / 30.f : 1 / 90.f); // uneven frames: per-frame turns ignore them
        // Multiplying on the right turns about the object's own axes, so the rotor's 30 degree
        // heading stays: 30 frames of 3 degrees make a quarter turn about its local z.
        rotorExpected = rotorExpected * quatFromEuler({0, 0, 3});
        showcaseExpected = showcaseExpected * quatFromEuler({1, 2, 0.5f});
    }
    expectRotation(rotor->rotation(), rotorExpected);
    expectRotation(showcase->rotation(), showcaseExpected);
    // 100 degrees per second of game time about the vertical, the tilt kept.
    const float elapsed = static_cast<float>(w.e.time().time);
    expectRotation(sign->rotation(), quatFromEuler({20, elapsed * 100, 10}));
}

TEST(AmbientScripts, WaterScrollsItsMainTextureWithGameTime) {
    missiontest::MissionWorld w;
    GameObject* water = w.e.createObject("Water");
    auto* r = water->addComponent<Renderer>();
    water->addComponent<WaterVer>();
    w.seconds(10);
    // The scroll speed keeps its default, so 0.05 after 10 s means 0.005 a second.
    EXPECT_NEAR(r->material().getTextureOffset("_MainTex").y, 0.05f, 1e-4f);
    EXPECT_EQ(r->material().getTextureOffset("_MainTex").x, 0.0f);
}

TEST(AmbientScripts, FlickeringLightSwitchesOnItsWaitsAndStopsWithTheClock) {
    missiontest::MissionWorld w;
    GameObject* lamp = w.e.createObject("Lamp");
    auto* light = lamp->addComponent<Light>();
    auto* flicker = lamp->addComponent<FlickeringLight>();
    // Equal limits leave no randomness in the wait, which makes the switch times predictable.
    flicker->minWaitTime = flicker->maxWaitTime = 0.5f;
    w.frames(1); // starts here; the first switch comes 0.5 s later
    std::vector<bool> states;
    for (int i = 0; i < 4; ++i) {
        // Samples fall 0.25, 0.75, 1.25 and 1.75 s after the start, midway between switches, so
        // frame rounding cannot change the result.
        w.seconds(0.25);
        states.push_back(light->enabled());
        w.seconds(0.25);
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
    w.e.time().timeScale = 0;
    // The loop ends 2 s after the start, just when a switch is due, so the state is read here
    // instead of assumed.
    const bool before = light->enabled();
    w.seconds(3);
    EXPECT_EQ(light->enabled(), before);
}

TEST(AmbientScripts, CameraButtonsShowOneSetUpAndPcLowShowsTheMediumOne) {
    missiontest::MissionWorld w;
    auto* sw = w.e.createObject("Switch")->addComponent<SwichCameras>();
    sw->CameraHigh = w.e.createObject("High");
    sw->CameraMed = w.e.createObject("Med");
    sw->CameraLow = w.e.createObject("Low");
    auto shown = [&] {
        return std::vector<bool>{sw->CameraHigh->activeSelf(), sw->CameraMed->activeSelf(), sw->CameraLow->activeSelf()};
    };
    w.frames(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(w.e.guiButtons().size(), 3u);
    EXPECT_EQ(w.e.guiButtons()[0].label, "PC High");
    EXPECT_EQ(w.e.guiButtons()[1].label, "PC Low");
    const float y = w.e.screenHeight - 40 + 10;
    // Starting from medium, every click expects a different camera from the one before, so a click
    // that did nothing would fail.
    struct Case { float x; std::vector<bool> expected; } cases[] = {
        {250, {true, false, false}}, {20, {false, false, true}}, {130, {false, true, false}}};
    for (const auto& c : cases) {
        w.e.clickGuiAt(c.x, y);
        w.frames(1);
        EXPECT_EQ(shown(), c.expected) << "x " << c.x;
    }
}

TEST(AmbientScripts, AnimatedPropSetsIdleWhenItStarts) {
    missiontest::MissionWorld w;
    GameObject* prop = w.e.createObject("Prop");
    auto* anim = prop->addComponent<Animator>();
    prop->addComponent<test>();
    // Still false once the component is added: the change has to come from its start in the first
    // frame.
    EXPECT_FALSE(anim->getBool("Idle"));
    w.frames(1);
    EXPECT_TRUE(anim->getBool("Idle"));
}

TEST(AmbientScripts, WeatherKeepsItsOffsetFromThePlayerWhereverTheyGo) {
    missiontest::MissionWorld w;
    GameObject* rain = w.e.createObject("Rain");
    rain->setPosition({5, 5, 5});
    rain->setEulerAngles({90, 0, 0});
    rain->addComponent<FollowPlayer>()->offset = {0, 9, 1};
    w.frames(1);
    expectRotation(rain->rotation(), quatFromEuler({90, 0, 0}));
    EXPECT_EQ(rain->position(), (Vec3{5, 5, 5})); // no player yet: it stays put
    // Created after the rain has already run a frame, so the follower must keep looking for a
    // player it did not find at first.
    GameObject* player = w.e.createObject("Player");
    player->tag = "Player";
    for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{30, 2, -12}}) {
        player->setPosition(at);
        w.frames(1);
        // The offset is along world axes, not turned by the rain's 90 degree pitch: a player at
        // (30, 2, -12) puts it at (30, 11, -11).
        EXPECT_NEAR(glm::length(rain->position() - (at + Vec3{0, 9, 1})), 0.0f, 1e-4f);
        expectRotation(rain->rotation(), quatFromEuler({90, 0, 0}));
    }
}

} // namespace
