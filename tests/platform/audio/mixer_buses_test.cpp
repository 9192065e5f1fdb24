// The buses under the master: each at its own volume, and the reverb on the effects alone.
#include "tests/platform/audio/audio_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sf {
namespace {

using namespace test;

// Largest magnitude of the left channel between two times.
float peakBetween(const OfflineMixer& m, double from, double to) {
    float peak = 0;
    for (auto i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate) && 2 * i < m.out().size(); ++i)
        peak = std::max(peak, std::fabs(m.out()[2 * i]));
    return peak;
}

struct BusFixture : ::testing::Test {
    OfflineMixer m;
    PcmClip clip = constantClip(0.25f, 0.1);
    PcmClip click = constantClip(0.5f, 0.005);
    SourceId on(AudioBus bus) {
        SourceId id = m.mixer.createSource();
        SourceSettings s;
        s.bus = bus;
        m.mixer.setSettings(id, s);
        return id;
    }
};

TEST_F(BusFixture, EachBusPlaysAtItsOwnVolumeUnderTheMaster) {
    const SourceId fx = on(AudioBus::Effects), bed = on(AudioBus::Ambience), ui = on(AudioBus::Ui);
    m.mixer.setBusVolume(AudioBus::Ambience, 0.5f);
    m.mixer.setBusVolume(AudioBus::Ui, 0.0f);
    m.mixer.playOneShot(bed, &clip);
    m.mixer.playOneShot(ui, &clip);
    m.run(0.2);
    EXPECT_FLOAT_EQ(m.left(0.05), 0.125f) << "the ambience at half, the interface silenced";
    m.mixer.setMasterVolume(0.5f);
    m.mixer.playOneShot(fx, &clip);
    m.mixer.playOneShot(bed, &clip);
    m.run(0.2);
    EXPECT_FLOAT_EQ(m.left(0.25), 0.5f * (0.25f + 0.125f)) << "the master scales every bus";
}

TEST_F(BusFixture, TheReverbRingsAfterAnEffectOnlyInAPlaceThatHasOne) {
    const SourceId fx = on(AudioBus::Effects), ui = on(AudioBus::Ui);
    // Dry: a click is gone when it ends.
    m.mixer.playOneShot(fx, &click);
    m.run(0.5);
    EXPECT_EQ(peakBetween(m, 0.05, 0.5), 0.0f);
    // A reverberant place: the click comes back for a while after it ended, and fades.
    m.mixer.setReverb({0.5f, 0.8f, 0.3f});
    m.run(0.1);
    const double shot = 0.6;
    m.mixer.playOneShot(fx, &click);
    m.run(1.5);
    const float early = peakBetween(m, shot + 0.05, shot + 0.25), late = peakBetween(m, shot + 1.2, shot + 1.5);
    EXPECT_GT(early, 0.01f) << "a tail after the click";
    EXPECT_LT(early, 0.5f) << "quieter than the click itself";
    EXPECT_LT(late, early * 0.25f) << "the tail dies away";
    // The interface stays dry in the same place.
    m.run(2.0);
    const double beep = 4.2;
    m.mixer.playOneShot(ui, &click);
    m.run(0.5);
    EXPECT_LT(peakBetween(m, beep + 0.05, beep + 0.4), 1e-4f);
}

} // namespace
} // namespace sf
