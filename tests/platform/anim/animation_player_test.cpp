/*
 * These tests step an AnimationPlayer by hand and read its blended pose back as plain numbers.
 * Most clips hold or ramp x on one path, so a single float shows which clips counted and by how
 * much. A test adds clips, starts them, calls advance to move clip time and fades, and then
 * evaluate writes the pose into a RecordingSink. Weights, layers and times can also be set
 * directly on the AnimationState that the player returns by name, which is how the mixing rules
 * are checked without waiting for a fade.
 */
#include "platform/anim/animation_player.hpp"
#include "tests/platform/anim/anim_test_clips.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

using test::holdClip;
using test::rampClip;
using test::RecordingSink;

// Paths are numbered in the order the added clips bring them in, so 0 is the path of the first
// clip. The result -999 means the player wrote no position there; it is far from any x used here,
// so a missing write cannot pass for a pose at 0.
float evaluatedX(AnimationPlayer& p, int path = 0) {
    RecordingSink sink;
    p.evaluate(sink);
    return sink.position.count(path) ? sink.position[path].x : -999.0f;
}

// Normalized time counts clip lengths and may leave 0..1: 3 s into the 2 s ramp is 1.5. The start
// value is in the same unit, while advance is in seconds before speed is applied.
struct TimeCase {
    const char* label;
    WrapMode wrap;
    float startNormalized;
    float speed;
    float advance;
    float normalized;  // expected afterwards
    bool playing;
    float x;           // expected pose (x ramps 0..10 over 2 s); ignored when stopped
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
// instead of the raw bytes of the struct.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.label; }

class NormalizedTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(NormalizedTime, FollowsTimeSpeedAndWrap) {
    const TimeCase& c = GetParam();
    AnimationPlayer p;
    p.addClip("Ramp", rampClip(0, 10, 2, c.wrap));
    ASSERT_TRUE(p.play("Ramp"));
    AnimationState* s = p.state("Ramp");
    // Position and speed are set on the state already playing, so the steps below start from
    // there.
    s->setNormalizedTime(c.startNormalized);
    s->setSpeed(c.speed);
    // Several small steps, as frames would come.
    for (int i = 0; i < 10; ++i) p.advance(c.advance / 10);
    EXPECT_NEAR(s->normalizedTime(), c.normalized, 1e-4) << c.label;
    // Time is normalized time multiplied by the 2 s length, so its tolerance is doubled as well.
    EXPECT_NEAR(s->time(), c.normalized * 2, 2e-4) << c.label;
    EXPECT_EQ(p.isPlaying("Ramp"), c.playing) << c.label;
    if (c.playing) {
        EXPECT_NEAR(evaluatedX(p), c.x, 1e-3) << c.label;
    }
}

// Loop and ping-pong share the time 2.5 / 2 = 1.25 and differ only in the pose: loop reads the
// ramp at 0.25 and gives 2.5, ping-pong turns back to 0.75 and gives 7.5. Clamp-forever from the
// end at speed -2 for 1.5 s goes from 2 s to -1 s, which is -0.5, with the pose held at 0. Cases
// are named by index because the labels hold spaces and punctuation that test names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Clips, NormalizedTime,
    ::testing::Values(
        TimeCase{"once halfway", WrapMode::Once, 0, 1, 1, 0.5f, true, 5},
        TimeCase{"once past the end stops and rewinds", WrapMode::Once, 0, 1, 2.5f, 0, false, 0},
        TimeCase{"once backwards past the start stops", WrapMode::Once, 0.5f, -1, 1.5f, 0, false, 0},
        TimeCase{"double speed", WrapMode::Once, 0, 2, 0.5f, 0.5f, true, 5},
        TimeCase{"clamp-forever runs beyond 1 and holds the end", WrapMode::ClampForever, 0, 1, 3, 1.5f, true, 10},
        TimeCase{"clamp-forever backwards from the end", WrapMode::ClampForever, 1, -2, 0.5f, 0.5f, true, 5},
        TimeCase{"clamp-forever backwards below 0 holds the start", WrapMode::ClampForever, 1, -2, 1.5f, -0.5f, true, 0},
        TimeCase{"loop wraps the pose, not the time", WrapMode::Loop, 0, 1, 2.5f, 1.25f, true, 2.5f},
        TimeCase{"ping-pong comes back", WrapMode::PingPong, 0, 1, 2.5f, 1.25f, true, 7.5f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Rewind changes only the time, while stop without a name ends playback and also returns the time
// to 0. An unknown clip name is answered with false.
TEST(AnimationPlayer, RewindKeepsPlayingAndStopRewinds) {
    AnimationPlayer p;
    p.addClip("Ramp", rampClip(0, 10, 2, WrapMode::ClampForever));
    p.play("Ramp");
    p.advance(1);
    p.rewind("Ramp");
    EXPECT_EQ(p.state("Ramp")->time(), 0);
    EXPECT_TRUE(p.isPlaying("Ramp"));
    p.advance(1);
    p.stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.state("Ramp")->time(), 0);
    EXPECT_FALSE(p.hasClip("Missing"));
    EXPECT_FALSE(p.play("Missing"));
}

TEST(AnimationPlayer, StartPlaysTheDefaultClipOnlyWhenAutomatic) {
    AnimationPlayer p;
    p.addClip("Idle", holdClip(0));
    p.addClip("Fire", holdClip(1));
    p.setPlayAutomatically(false);
    p.start();
    EXPECT_FALSE(p.isPlaying());
    p.setPlayAutomatically(true);
    // The default is the clip added second, so start must follow this setting and not the order of
    // adding.
    p.setDefaultClip("Fire");
    p.start();
    EXPECT_TRUE(p.isPlaying("Fire"));
    EXPECT_FALSE(p.isPlaying("Idle"));
}

TEST(AnimationPlayer, PlayStopsOnlyItsLayerUnlessAskedToStopAll) {
    AnimationPlayer p;
    p.addClip("A", holdClip(0));
    p.addClip("B", holdClip(1));
    p.addClip("Upper", holdClip(2));
    // The other two clips stay in the default layer, so playing one of them replaces the other and
    // leaves this one running.
    p.state("Upper")->setLayer(1);
    p.play("A");
    p.play("Upper");
    p.play("B");
    EXPECT_FALSE(p.isPlaying("A"));
    EXPECT_TRUE(p.isPlaying("B"));
    EXPECT_TRUE(p.isPlaying("Upper"));
    p.play("A", PlayMode::StopAll);
    EXPECT_FALSE(p.isPlaying("B"));
    EXPECT_FALSE(p.isPlaying("Upper"));
}

TEST(AnimationPlayer, CrossFadeWeightsAreLinearOverTheFade) {
    AnimationPlayer p;
    p.addClip("From", holdClip(0));
    p.addClip("To", holdClip(10));
    // This clip animates a different path, so it can keep playing without touching the x that is
    // measured.
    p.addClip("Upper", holdClip(0, "Other"));
    p.state("Upper")->setLayer(1);
    p.play("From");
    p.play("Upper");
    ASSERT_TRUE(p.crossFade("To", 1.0f));
    // After the first 0.25 s of the 1 s fade the weights are 0.25 and 0.75, so x is 0.25 * 10 +
    // 0.75 * 0 = 2.5.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        p.advance(0.25f);
        EXPECT_NEAR(p.state("To")->weight(), t, 1e-5);
        EXPECT_NEAR(p.state("From")->weight(), 1 - t, 1e-5);
        EXPECT_NEAR(evaluatedX(p), 10 * t, 1e-4);
    }
    p.advance(0.25f);
    EXPECT_FALSE(p.isPlaying("From")) << "a faded-out clip stops";
    EXPECT_FLOAT_EQ(p.state("To")->weight(), 1);
    EXPECT_TRUE(p.isPlaying("Upper")) << "another layer is left alone";

    // With StopAll the fade also takes out clips of other layers, not just the outgoing clip of
    // its own layer.
    p.crossFade("From", 0.5f, PlayMode::StopAll);
    p.advance(0.5f);
    EXPECT_FALSE(p.isPlaying("Upper"));
    EXPECT_FALSE(p.isPlaying("To"));
    EXPECT_NEAR(evaluatedX(p), 0, 1e-5);
}

TEST(AnimationPlayer, CrossFadeFromAPartWeightStartsThere) {
    AnimationPlayer p;
    p.addClip("A", holdClip(0));
    p.addClip("B", holdClip(10));
    p.play("A");
    p.crossFade("B", 1.0f);
    p.advance(0.5f);
    p.crossFade("A", 1.0f);  // A is at 0.5 and fades back up from there
    p.advance(0.5f);
    // The fade spreads the distance still to go over its full second: A rises from 0.5 by half of
    // the remaining 0.5, and B falls from 0.5 to 0.25. A fixed rate of 1 per second would already
    // have A at 1 here.
    EXPECT_NEAR(p.state("A")->weight(), 0.75f, 1e-5);
    EXPECT_NEAR(p.state("B")->weight(), 0.25f, 1e-5);
}

TEST(AnimationPlayer, HigherLayerCoversItsWeightOfTheLowerResult) {
    AnimationPlayer p;
    p.addClip("Base", holdClip(0));
    p.addClip("Base2", holdClip(4));
    p.addClip("Over", holdClip(10));
    p.state("Over")->setLayer(2);
    p.play("Base");
    p.play("Over");
    p.state("Over")->setWeight(0.5f);
    // The upper layer takes 0.5 of the result and leaves 0.5 to the layer below: 0.5 * 10 + 0.5 *
    // 0 = 5.
    EXPECT_NEAR(evaluatedX(p), 5, 1e-5);
    p.state("Over")->setWeight(1);
    EXPECT_NEAR(evaluatedX(p), 10, 1e-5);

    // Two full-weight clips in one layer are normalised to an even mix.
    p.state("Over")->setWeight(0);
    // Enabled by hand, because play would stop Base, which is in the same layer.
    p.state("Base2")->setEnabled(true);
    p.state("Base2")->setWeight(1);
    EXPECT_NEAR(evaluatedX(p), 2, 1e-5);
    // Below a total of 1 the rest pose fills the remainder.
    p.setRestPose(0, {20, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1));
    // The weights now add up to 0.5, so they are not scaled up; the sum is 0 + 1 + 10 = 11, with
    // the rest pose giving the 10.
    p.state("Base")->setWeight(0.25f);
    p.state("Base2")->setWeight(0.25f);
    EXPECT_NEAR(evaluatedX(p), 0.25f * 0 + 0.25f * 4 + 0.5f * 20, 1e-4);
}

TEST(AnimationPlayer, WritesOnlyAnimatedChannelsAndSlerpsRotation) {
    auto c = std::make_shared<AnimationClip>();
    c->length = 1;
    ClipTrack t;
    t.path = "Arm/Hand";
    t.rotation = {{0, glm::quat(1, 0, 0, 0)}, {1, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))}};
    c->tracks.push_back(t);
    AnimationPlayer p;
    p.addClip("Turn", c);
    p.addClip("Move", rampClip(0, 1, 1, WrapMode::Once, "Arm"));
    // The sink is keyed by these indices, so the rotation read below at 0 belongs to "Arm/Hand".
    ASSERT_EQ(p.pathIndex("Arm/Hand"), 0);
    ASSERT_EQ(p.pathIndex("Arm"), 1);
    p.play("Turn");
    p.advance(0.5f);
    RecordingSink sink;
    p.evaluate(sink);
    // "Move" is added but not played, and "Turn" has only rotation keys, so no position or scale
    // may be written, not even a default one.
    EXPECT_TRUE(sink.position.empty());
    EXPECT_TRUE(sink.scale.empty());
    ASSERT_EQ(sink.rotation.size(), 1u);
    EXPECT_NEAR(glm::degrees(glm::angle(sink.rotation[0])), 45, 1e-3);
}

} // namespace
} // namespace sf
