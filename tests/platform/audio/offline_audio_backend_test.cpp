/*
 * Checks that the offline backend writes its rendering to a float WAV file, and that a path it
 * cannot open neither succeeds nor stops the rendering. The first test reads the file back and
 * looks for the scheduled onset in it, so finish has to come before the read.
 */
#include "tests/platform/audio/audio_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sf {
namespace {

using namespace test;

TEST(OfflineAudioBackend, WritesWhatItRendersToAFloatWav) {
    const auto path = (std::filesystem::temp_directory_path() / "sf_offline_render_test.wav").string();
    AudioMixer mixer(kRate);
    PcmClip clip = constantClip(0.5f, 0.01);
    SourceId s = mixer.createSource();
    mixer.setClip(s, &clip);
    mixer.playScheduled(s, 0.02);
    {
        OfflineAudioBackend backend(mixer);
        ASSERT_TRUE(backend.recordTo(path));
        for (int i = 0; i < 6; ++i) backend.advance(1.0 / 60);
        backend.finish();
        EXPECT_TRUE(backend.captured().empty()) << "capture is off unless asked for";
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // A 44-byte header, then 0.1 s of stereo floats: 4800 * 2 * 4 = 38400 bytes.
    ASSERT_EQ(bytes.size(), 44u + 0.1 * kRate * 2 * sizeof(float));
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    std::uint16_t format = 0;
    // The format tag sits at byte 20 of the header.
    std::memcpy(&format, bytes.data() + 20, 2);
    EXPECT_EQ(format, 3) << "IEEE float";
    std::vector<float> samples((bytes.size() - 44) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * sizeof(float));
    const auto found = onsets(samples);
    ASSERT_EQ(found.size(), 1u);
    // The click is due at sample 960, counted from the start of the file's data.
    EXPECT_EQ(found[0], std::llround(0.02 * kRate));
}

TEST(OfflineAudioBackend, RecordingToAnUnwritablePathFails) {
    AudioMixer mixer(kRate);
    OfflineAudioBackend backend(mixer);
    EXPECT_FALSE(backend.recordTo("/nonexistent-dir/out.wav"));
    // The clock still advances after the failed open.
    backend.advance(0.1);
    EXPECT_DOUBLE_EQ(mixer.clock(), 0.1);
}

} // namespace
} // namespace sf
