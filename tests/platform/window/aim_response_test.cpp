// The gamepad stick's response curve and gyro aim, from made-up readings.
#include "platform/window/aim_response.hpp"

#include <numbers>

#include <gtest/gtest.h>

#include "platform/window/device_input.hpp"
#include "tests/platform/window/sdl_events.hpp"

namespace sf {
namespace {

TEST(StickResponse, DeadZoneAndCurveTable) {
    const struct { glm::vec2 raw; StickCurve curve; float exponent, deadZone; glm::vec2 out; } cases[] = {
        // Inside the dead zone nothing moves, in every curve.
        {{0.1f, 0.0f}, StickCurve::Linear, 2.0f, 0.2f, {0.0f, 0.0f}},
        {{0.12f, 0.12f}, StickCurve::Exponent, 2.0f, 0.2f, {0.0f, 0.0f}},  // radial: 0.17 long
        // Beyond it the travel is stretched back to 0..1.
        {{0.6f, 0.0f}, StickCurve::Linear, 2.0f, 0.2f, {0.5f, 0.0f}},
        {{0.0f, -1.0f}, StickCurve::Linear, 2.0f, 0.2f, {0.0f, -1.0f}},
        {{0.6f, 0.0f}, StickCurve::Exponent, 2.0f, 0.2f, {0.25f, 0.0f}},
        {{-0.6f, 0.0f}, StickCurve::Exponent, 3.0f, 0.2f, {-0.125f, 0.0f}},
        {{1.0f, 0.0f}, StickCurve::Exponent, 3.0f, 0.2f, {1.0f, 0.0f}},
        // A diagonal keeps its direction; the corner of the square is full travel.
        {{0.6f, 0.8f}, StickCurve::Exponent, 2.0f, 0.0f, {0.6f, 0.8f}},
        {{1.0f, 1.0f}, StickCurve::Linear, 1.0f, 0.2f, {0.70711f, 0.70711f}},
        {{0.3f, 0.4f}, StickCurve::Exponent, 2.0f, 0.0f, {0.15f, 0.2f}},
        // No dead zone: a small push moves.
        {{0.05f, 0.0f}, StickCurve::Linear, 1.0f, 0.0f, {0.05f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw.x << "," << c.raw.y << " curve " << static_cast<int>(c.curve) << " ^"
                                        << c.exponent << " dz " << c.deadZone);
        const glm::vec2 out = stickResponse(c.raw, c.curve, c.exponent, c.deadZone);
        EXPECT_NEAR(out.x, c.out.x, 1e-4f);
        EXPECT_NEAR(out.y, c.out.y, 1e-4f);
    }
}

TEST(GyroLook, TurnsTheViewBySensitivityForEachOrientation) {
    const float rate = std::numbers::pi_v<float> / 2;  // a quarter turn a second
    const struct { glm::vec3 radians; SDL_DisplayOrientation orientation; glm::vec2 look; } cases[] = {
        // Upright (a pad, a phone in portrait): turning left about y swings the view left,
        // tipping the top towards the player about x looks up (screen y is down).
        {{0, rate, 0}, SDL_ORIENTATION_PORTRAIT, {-3, 0}},
        {{rate, 0, 0}, SDL_ORIENTATION_PORTRAIT, {0, -3}},
        {{0, 0, rate}, SDL_ORIENTATION_PORTRAIT, {0, 0}},  // a roll turns nothing
        // On its side, the sensor's x is the screen's up axis.
        {{rate, 0, 0}, SDL_ORIENTATION_LANDSCAPE, {-3, 0}},
        {{0, rate, 0}, SDL_ORIENTATION_LANDSCAPE, {0, 3}},
        {{rate, 0, 0}, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {3, 0}},
        {{0, rate, 0}, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {0, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        // A sixtieth of a second at twice the sensitivity: 90 deg/s * 2 / 60 = 3 degrees.
        const glm::vec2 look = gyroLook(c.radians, 1.0f / 60.0f, 2.0f, c.orientation);
        EXPECT_NEAR(look.x, c.look.x, 1e-4f);
        EXPECT_NEAR(look.y, c.look.y, 1e-4f);
    }
}

// A pad's gyroscope readings through the devices: they turn the look only with gyro aim
// on, and only while aiming when the player asked for that.
TEST(GyroLook, PadReadingsTurnTheLookWhenOnAndWhileAimingWhenAsked) {
    SDL_Init(SDL_INIT_EVENTS);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input input;
    DeviceInput devices{input, InputSettings::defaults()};
    const auto reading = [](float yawRate) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERSENSORUPDATE;
        e.csensor.sensor = SDL_SENSOR_GYRO;
        e.csensor.data[1] = yawRate;
        return e;
    };
    const auto lookAfterFrame = [&] {
        devices.endFrame(0.5f);
        input.sample();
        return input.axis(inputs::lookX);
    };
    const float rate = std::numbers::pi_v<float> / 4;  // 45 deg/s to the left
    test::deliver(devices, {reading(rate)});
    EXPECT_FLOAT_EQ(lookAfterFrame(), 0.0f);  // gyro aim is off by default

    InputSettings s = devices.settings();
    s.play.gyroAim = true;
    s.play.gyroSensitivity = 2.0f;
    devices.updateSettings(s);
    test::deliver(devices, {reading(rate)});
    EXPECT_NEAR(lookAfterFrame(), -45.0f, 1e-3f);  // half a second, twice the turn

    s.play.gyroOnlyWhileAiming = true;
    devices.updateSettings(s);
    EXPECT_FLOAT_EQ(lookAfterFrame(), 0.0f);
    devices.setAimState(1.0f, false);
    EXPECT_NEAR(lookAfterFrame(), -45.0f, 1e-3f);
    // The device held still: the look stops.
    test::deliver(devices, {reading(0.0f)});
    EXPECT_FLOAT_EQ(lookAfterFrame(), 0.0f);
    SDL_Quit();
}

TEST(StickResponse, TheLookStickFollowsTheChosenCurve) {
    SDL_Init(SDL_INIT_EVENTS);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input input;
    InputSettings s = InputSettings::defaults();
    s.play.stickCurve = StickCurve::Exponent;
    s.play.stickExponent = 2.0f;
    s.play.stickDeadZone = 0.2f;
    DeviceInput devices{input, s};
    // 60% of the travel: 0.5 past the dead zone, squared to a quarter of the full speed.
    test::deliver(devices, {test::padAxis(SDL_CONTROLLER_AXIS_RIGHTX, static_cast<Sint16>(0.6f * 32767))});
    devices.endFrame(1.0f);
    input.sample();
    EXPECT_NEAR(input.axis(inputs::lookX), s.gamepadLookSpeed * 0.25f, 0.05f);
    SDL_Quit();
}

} // namespace
} // namespace sf
