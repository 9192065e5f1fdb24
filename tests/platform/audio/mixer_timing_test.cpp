/*
 * Checks that the mixer's clock counts rendered samples and that voices start and end on the
 * samples their time and pitch call for. Apart from the last test, which works on a clip alone,
 * each test sets up plays on an OfflineMixer, advances the rendering, then reads the clock, the
 * playing state or the captured output. Time moves only with rendering, so plays have to be queued
 * before the advance that should contain them.
 */
#include "tests/platform/audio/audio_test_support.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

using namespace test;

TEST(AudioClock, IsSamplesRenderedOverTheRateAndDoesNotDrift) {
    OfflineMixer m;
    EXPECT_EQ(m.mixer.clock(), 0.0);
    m.run(1.0);  // 60 frames of 1/60 s, none of which is a whole number of samples apart from 800
    EXPECT_EQ(m.mixer.samplesRendered(), kRate);
    EXPECT_EQ(m.mixer.clock(), 1.0);
    // A seventh of a second is 6857.14 samples, so the total is 54857.14 and the count must round
    // to 54857.
    m.backend.advance(1.0 / 7);
    EXPECT_EQ(m.mixer.samplesRendered(), std::llround((1.0 + 1.0 / 7) * kRate));
}

TEST(ScheduledPlay, StartsOnTheExactSample) {
    // Times inside the first block, across block and frame edges, and far ahead.
    const double times[] = {0.0001, 0.005, 1.0 / 60, 0.1234567, 0.75, 1.5};
    PcmClip click = constantClip(0.5f, 0.01);
    // A new mixer for each time puts the clock back at zero, so t is also the offset into the
    // output.
    for (double t : times) {
        OfflineMixer m;
        SourceId s = m.mixer.createSource();
        m.mixer.setClip(s, &click);
        m.mixer.playScheduled(s, t);
        EXPECT_TRUE(m.mixer.isPlaying(s)) << "a scheduled play counts as playing";
        m.run(2.0);
        const auto found = onsets(m.out());
        ASSERT_EQ(found.size(), 1u) << t;
        // For example, 0.0001 s is 4.8 samples and must start on sample 5.
        EXPECT_EQ(found[0], std::llround(t * kRate)) << t;
    }
}

TEST(ScheduledPlay, AlternatingSourcesKeepAnExactCadence) {
    // Automatic fire: each shot scheduled one fire interval after the previous one,
    // a little ahead of the clock, taking turns on two sources so none cuts the last.
    OfflineMixer m;
    PcmClip shot = constantClip(0.25f, 0.05);
    SourceId a = m.mixer.createSource(), b = m.mixer.createSource();
    m.mixer.setClip(a, &shot);
    m.mixer.setClip(b, &shot);
    const double fireRate = 0.097;
    double next = 0.02;
    bool useA = true;
    for (int frame = 0; frame < 90; ++frame) {
        // Queues 0.1 s ahead, far longer than the longest frame of 1/45 s. A source's previous
        // shot ended 0.144 s before its next one is due, so queueing does not cut it.
        while (next < m.mixer.clock() + 0.1) {
            m.mixer.playScheduled(useA ? a : b, next);
            useA = !useA;
            next += fireRate;
        }
        m.backend.advance(frame % 3 == 0 ? 1.0 / 45 : 1.0 / 75);  // uneven frames
    }
    const auto found = onsets(m.out());
    // The frames add up to about 1.47 s, room for 15 shots, so 10 is a loose floor.
    ASSERT_GE(found.size(), 10u);
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], std::llround((0.02 + i * fireRate) * kRate)) << i;
}

TEST(ScheduledPlay, APastTimeStartsAtTheNextBlock) {
    OfflineMixer m;
    PcmClip click = constantClip(0.5f, 0.01);
    SourceId s = m.mixer.createSource();
    m.mixer.setClip(s, &click);
    m.run(0.5);
    const auto start = m.mixer.samplesRendered();
    m.mixer.playScheduled(s, 0.1);
    m.run(0.5);
    const auto found = onsets(m.out());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], start);
}

struct PitchCase {
    float pitch;
    int clipRate;
    double seconds;  // expected audible length of a 0.2 s clip
};

TEST(Pitch, ResamplesSoTheLengthScales) {
    const PitchCase cases[] = {{1, kRate, 0.2}, {2, kRate, 0.1}, {0.5f, kRate, 0.4}, {1, 24000, 0.2}, {2, 22050, 0.1}};
    for (const auto& c : cases) {
        OfflineMixer m;
        PcmClip clip = constantClip(0.5f, 0.2, c.clipRate);
        SourceId s = m.mixer.createSource();
        m.mixer.setClip(s, &clip);
        m.mixer.setPitch(s, c.pitch);
        m.mixer.play(s);
        m.run(1.0);
        // The expected length is 0.2 s over the pitch whatever the clip's rate; two frames of
        // slack cover rounding at the ends.
        EXPECT_NEAR(audibleFrames(m.out()), c.seconds * kRate, 2) << "pitch " << c.pitch << " rate " << c.clipRate;
        EXPECT_FALSE(m.mixer.isPlaying(s));
    }
}

TEST(Pitch, ZeroHoldsTheVoiceWhereItIs) {
    OfflineMixer m;
    PcmClip clip = constantClip(0.5f, 0.1);
    SourceId s = m.mixer.createSource();
    m.mixer.setClip(s, &clip);
    m.mixer.setPitch(s, 0);
    m.mixer.play(s);
    // Five times the clip's length passes, so a voice that still advanced would have ended.
    m.run(0.5);
    EXPECT_TRUE(m.mixer.isPlaying(s));
    m.mixer.setPitch(s, 1);
    m.run(0.5);
    EXPECT_FALSE(m.mixer.isPlaying(s));
}

TEST(PcmClip, ResampledKeepsTheDuration) {
    PcmClip c("c", 22050, 2, std::vector<float>(2 * 22050, 0.1f));
    PcmClip r = c.resampled(48000);
    EXPECT_EQ(r.sampleRate(), 48000);
    EXPECT_EQ(r.channels(), 2);
    EXPECT_NEAR(r.length(), c.length(), 1.0 / 22050);
    EXPECT_FLOAT_EQ(r.samples()[1001], 0.1f);
}

} // namespace
} // namespace sf
