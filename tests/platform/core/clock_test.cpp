/*
 * Drives an engine frame by frame and checks how real time becomes scaled game time and 0.02 s
 * physics steps. A counting component records the steps while the tests compare the scaled,
 * unscaled and audio clocks. Time left over from one frame carries to the next, so the totals hold
 * even though a 1/60 s frame is shorter than a step.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"

using namespace sf;

namespace {

// Keeps the step count and the delta time seen in the latest step, for reading after the frame
// returns.
class StepCounter : public Component {
    SF_COMPONENT(StepCounter)
public:
    int steps = 0;
    float stepDelta = 0;
    void fixedUpdate() override {
        ++steps;
        stepDelta = time().deltaTime;
    }
    static void describe(TypeBuilder<StepCounter>&) {}
};

// Expected steps are frames / 60 * timeScale / 0.02: 60 frames at scale 0.2 make 0.2 s, so 10
// steps.
struct Cadence {
    float timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsCadence : public ::testing::TestWithParam<Cadence> {};

TEST_P(PhysicsCadence, StepsFollowScaledTime) {
    ComponentRegistry::global().add<StepCounter>();
    Engine engine;
    auto* c = engine.createObject("O")->addComponent<StepCounter>();
    engine.time().timeScale = GetParam().timeScale;
    for (int i = 0; i < GetParam().frames; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_EQ(c->steps, GetParam().expectedSteps);
    // At scale 0 no step runs and stepDelta keeps its initial 0.
    if (c->steps > 0) {
        EXPECT_FLOAT_EQ(c->stepDelta, 0.02f); // inside a step, deltaTime is the step
    }
    EXPECT_NEAR(engine.time().unscaledTime, GetParam().frames / 60.0, 1e-4);
    EXPECT_NEAR(engine.time().time, GetParam().frames / 60.0 * GetParam().timeScale, 1e-4);
}

// 60 frames of 1/60 s: one second of real time.
INSTANTIATE_TEST_SUITE_P(TimeScales, PhysicsCadence,
                         ::testing::Values(Cadence{1.0f, 60, 50}, Cadence{0.2f, 60, 10}, Cadence{0.0f, 60, 0}));

TEST(Clocks, LongFramesAreCutAndTheAudioClockIgnoresTheScale) {
    ComponentRegistry::global().add<StepCounter>();
    Engine engine;
    auto* c = engine.createObject("O")->addComponent<StepCounter>();
    engine.frame(5.0f); // a stall: game time advances by at most maximumDeltaTime
    EXPECT_NEAR(engine.time().time, 1.0 / 3.0, 1e-6);
    // 1/3 s holds 16 whole steps of 0.02 s (0.32 s); the rest is too short for another.
    EXPECT_EQ(c->steps, 16);
    engine.time().timeScale = 0;
    double audio = engine.audioTime();
    engine.frame(0.5f);
    // The audio clock takes the whole 0.5 s, neither frozen by the scale nor cut at 1/3 s.
    EXPECT_NEAR(engine.audioTime() - audio, 0.5, 1e-9);
    EXPECT_NEAR(engine.time().time, 1.0 / 3.0, 1e-6);
    engine.time().timeScale = 1;
    engine.time().levelLoadTime = engine.time().time;
    engine.frame(0.25f);
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.25, 1e-6);
}

TEST(Clocks, AnyTimeScaleRunsABoundedNumberOfStepsAFrame) {
    ComponentRegistry::global().add<StepCounter>();
    for (float scale : {1e3f, 1e30f, 3e38f}) {
        Engine engine;
        auto* c = engine.createObject("O")->addComponent<StepCounter>();
        engine.time().timeScale = scale;
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
        EXPECT_GT(c->steps, 0) << scale;
        // A frame cut to 1/3 s plus a leftover just under 0.02 s stays below 0.3534 s, hence 17
        // steps at most.
        EXPECT_LE(c->steps, 3 * 17) << scale; // at most a long frame's steps each frame
    }
    // The dropped backlog is not made up later: back at scale 1 the cadence is 50 a second.
    Engine engine;
    auto* c = engine.createObject("O")->addComponent<StepCounter>();
    engine.time().timeScale = 1000;
    engine.frame(1.0f / 60.0f);
    engine.time().timeScale = 1;
    const int before = c->steps;
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_NEAR(c->steps - before, 50, 1);
}

} // namespace
