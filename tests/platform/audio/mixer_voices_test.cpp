/*
 * Checks how voices add up and how volume, pan, position, looping, stopping and the limiter shape
 * them. The fixture gives each test a fresh offline mixer with one source and a constant 0.25
 * clip, so an expected output level is simply 0.25 times the gains, summed over the voices
 * sounding at that moment. Captured output is interleaved stereo: frame n has its left sample at
 * 2n and its right at 2n + 1. The last test drives a bare AudioMixer, since it looks at stored
 * settings and source ids only.
 */
#include "tests/platform/audio/audio_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace sf {
namespace {

using namespace test;

struct VoiceFixture : ::testing::Test {
    OfflineMixer m;
    PcmClip clip = constantClip(0.25f, 0.1);
    // Created from m, so m has to stay declared above it.
    SourceId src = m.mixer.createSource();
};

TEST_F(VoiceFixture, OneShotsOverlapAndALaterPlayDoesNotCutThem) {
    m.mixer.playOneShot(src, &clip, 1.0f);
    m.backend.renderFrames(kRate / 20);  // 0.05 s
    m.mixer.playOneShot(src, &clip, 2.0f);
    m.mixer.setClip(src, &clip);
    m.mixer.play(src);
    EXPECT_TRUE(m.mixer.isPlaying(src));
    m.run(0.5);
    EXPECT_FLOAT_EQ(m.left(0.02), 0.25f);
    EXPECT_FLOAT_EQ(m.left(0.07), 0.25f + 0.5f + 0.25f) << "first, second (scale 2) and the main voice";
    // The first shot ended at 0.1 s; the other two voices began at 0.05 s and last until 0.15 s.
    EXPECT_FLOAT_EQ(m.left(0.12), 0.5f + 0.25f) << "the first one-shot ended on its own";
    EXPECT_FLOAT_EQ(m.left(0.2), 0.0f);
    EXPECT_FALSE(m.mixer.isPlaying(src));
}

TEST_F(VoiceFixture, AVolleyOfShotsIsLimitedInsteadOfClippedAndTheMixRecovers) {
    // Twelve full-scale shots at once would sum to 3.
    for (int i = 0; i < 12; ++i) m.mixer.playOneShot(src, &clip, 1.0f);
    m.run(1.0);
    float peak = 0;
    for (float v : m.out()) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, AudioMixer::limiterCeiling);
    EXPECT_GT(m.left(0.05), 0.9f) << "held at the ceiling, not silenced";
    // After the volley the gain comes back: a lone shot later sounds at its own level.
    m.mixer.playOneShot(src, &clip, 1.0f);
    m.run(0.05);
    // The shot lasts 0.1 s and only 0.05 s was rendered, so the last left sample still lies inside
    // it.
    EXPECT_NEAR(m.out()[m.out().size() - 2], 0.25f, 0.01f);
}

TEST_F(VoiceFixture, OneShotsFollowTheSourceVolumeAndStopCutsEverything) {
    m.mixer.setVolume(src, 0.5f);
    m.mixer.playOneShot(src, &clip, 0.5f);
    m.mixer.playOneShot(src, &clip, 0.5f);
    EXPECT_FALSE(m.mixer.isPlaying(src)) << "one-shots are not the source's play";
    m.backend.renderFrames(480);
    // Two shots, each 0.25 times source volume 0.5 times scale 0.5, give 0.125.
    EXPECT_FLOAT_EQ(m.out()[0], 2 * 0.25f * 0.5f * 0.5f);
    m.mixer.stop(src);
    m.backend.renderFrames(480);
    // Frame 600 is 120 frames after the stop, while the shots would have lasted 4800.
    EXPECT_EQ(m.out()[2 * 600], 0.0f);
}

TEST_F(VoiceFixture, PlayRestartsAndClearingTheClipStops) {
    m.mixer.setClip(src, &clip);
    m.mixer.play(src);
    m.run(0.05);
    m.mixer.play(src);  // restarts from the beginning, so the sound lasts 0.05 + 0.1 s
    m.run(0.5);
    // Without the restart the sound would be 4800 frames long instead of 7200.
    EXPECT_NEAR(audibleFrames(m.out()), 0.15 * kRate, 2);
    m.mixer.setLoop(src, true);
    m.mixer.play(src);
    m.run(0.5);
    EXPECT_TRUE(m.mixer.isPlaying(src)) << "a looping clip plays on";
    EXPECT_FLOAT_EQ(m.out().back(), 0.25f);
    m.mixer.setClip(src, nullptr);
    EXPECT_FALSE(m.mixer.isPlaying(src));
    m.run(0.1);
    EXPECT_EQ(m.out().back(), 0.0f);
}

TEST_F(VoiceFixture, MasterVolumeZeroIsSilenceWhileTimeGoesOn) {
    m.mixer.setClip(src, &clip);
    m.mixer.setLoop(src, true);
    m.mixer.setMasterVolume(0);
    m.mixer.play(src);
    m.mixer.playOneShot(src, &clip, 1);
    m.run(0.5);
    EXPECT_EQ(audibleFrames(m.out()), 0);
    EXPECT_TRUE(m.mixer.isPlaying(src));
    EXPECT_DOUBLE_EQ(m.mixer.clock(), 0.5);
    m.mixer.setMasterVolume(1);
    m.run(0.1);
    EXPECT_FLOAT_EQ(m.out().back(), 0.25f);
}

TEST_F(VoiceFixture, VolumeChangesGlideOverOneBlockInsteadOfClicking) {
    m.mixer.setClip(src, &clip);
    m.mixer.setLoop(src, true);
    m.mixer.play(src);
    // One block at full volume first, so the change has a level to glide from.
    m.backend.renderFrames(256);
    m.mixer.setVolume(src, 0);
    m.backend.renderFrames(256);
    m.backend.renderFrames(256);
    // The gain falls by 1/256 per frame, beginning with the first frame after the change: 255/256
    // there, a half at the 128th frame and zero at the 256th.
    EXPECT_NEAR(m.out()[2 * 256], 0.25f * 255 / 256, 1e-5);
    EXPECT_NEAR(m.out()[2 * (256 + 127)], 0.125f, 1e-5);
    EXPECT_NEAR(m.out()[2 * 511], 0.0f, 1e-5);
    EXPECT_EQ(audibleFrames({m.out().begin() + 2 * 512, m.out().end()}), 0);
}

struct PanCase {
    const char* label;
    float pan, blend;
    glm::vec3 source;
    float listenerYaw;  // degrees about +Y
    float left, right;
};

TEST_F(VoiceFixture, PanAndPositionSetTheChannelGains) {
    // Pan only lowers the far side: half right leaves the right at 0.25 and halves the left. With
    // a partial blend, distance gain and pan are mixed separately and then multiplied. In the last
    // case the distance gain is (1 + 0.5) / 2 = 0.75 and the pan -0.5, giving 0.25 * 0.75 = 0.1875
    // on the left and half of that on the right.
    const PanCase cases[] = {
        {"centre 2D", 0, 0, {5, 0, 0}, 0, 0.25f, 0.25f},
        {"hard left", -1, 0, {0, 0, 0}, 0, 0.25f, 0},
        {"half right", 0.5f, 0, {0, 0, 0}, 0, 0.125f, 0.25f},
        {"3D to the right", 0, 1, {1, 0, 0}, 0, 0, 0.25f},
        {"3D right, listener turned round", 0, 1, {1, 0, 0}, 180, 0.25f, 0},
        {"3D ahead at 4 m rolls off to a quarter", 0, 1, {0, 0, 4}, 0, 0.0625f, 0.0625f},
        {"3D inside the min distance", 0, 1, {0, 0, 0.5f}, 0, 0.25f, 0.25f},
        {"half blend at 2 m to the left", 0, 0.5f, {-2, 0, 0}, 0, 0.1875f, 0.09375f},
    };
    for (const auto& c : cases) {
        OfflineMixer o;
        SourceId s = o.mixer.createSource();
        SourceSettings set;
        set.pan = c.pan;
        set.spatialBlend = c.blend;
        set.position = c.source;
        o.mixer.setSettings(s, set);
        o.mixer.setListener({0, 0, 0}, glm::angleAxis(glm::radians(c.listenerYaw), glm::vec3(0, 1, 0)));
        o.mixer.playOneShot(s, &clip, 1);
        // Ten frames are enough because a new voice starts at its final gains and does not glide
        // up to them.
        o.backend.renderFrames(10);
        EXPECT_NEAR(o.out()[0], c.left, 1e-5) << c.label;
        EXPECT_NEAR(o.out()[1], c.right, 1e-5) << c.label;
    }
}

TEST(AudioMixer, KeepsSettingsAndRunsOutOfSourcesCleanly) {
    AudioMixer mixer(kRate, 2);
    SourceId a = mixer.createSource();
    SourceId b = mixer.createSource();
    // The mixer was made for two sources, so a third request gets -1 and no id.
    EXPECT_EQ(mixer.createSource(), -1);
    mixer.setVelocityUpdate(a, VelocityUpdate::Dynamic);
    mixer.setPan(a, 3);
    EXPECT_EQ(mixer.settings(a).velocityUpdate, VelocityUpdate::Dynamic);
    // The pan of 3 is clamped to 1 when it is stored.
    EXPECT_EQ(mixer.settings(a).pan, 1.0f);
    mixer.releaseSource(b);
    EXPECT_EQ(mixer.createSource(), b);
    EXPECT_EQ(mixer.settings(b).pan, 0.0f) << "a reused source starts from defaults";
}

} // namespace
} // namespace sf
