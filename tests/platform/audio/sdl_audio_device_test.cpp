#include "platform/audio/pcm_clip.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/sdl_audio_device.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace sf {
namespace {

// The disk driver writes what the callback renders, as raw f32le, as fast as it can.
// While the device is still paused it writes whole buffers of silence first, so the
// file's start is some buffers ahead of the audio clock; the gap between two
// scheduled clicks is exact all the same.
TEST(SdlAudioDevice, ScheduledPlaysLandOnTheirSamplesThroughTheDiskDriver) {
    const auto path = (std::filesystem::temp_directory_path() / "sf_sdl_disk_audio_test.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    long first = 0, gap = 0;
    int buffer = 0;
    {
        SdlAudioDevice device;
        std::string error;
        ASSERT_TRUE(device.open(48000, 512, &error)) << error;
        AudioMixer mixer(device.sampleRate());
        PcmClip click("click", device.sampleRate(), 1, std::vector<float>(64, 0.5f));
        SourceId s = mixer.createSource(), t = mixer.createSource();
        mixer.setClip(s, &click);
        mixer.setClip(t, &click);
        mixer.playScheduled(s, 0.05);
        mixer.playScheduled(t, 0.15);
        first = std::lround(0.05 * device.sampleRate());
        gap = std::lround(0.1 * device.sampleRate());
        buffer = device.bufferFrames();
        device.start(mixer);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mixer.clock() < 0.2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(mixer.clock(), 0.2) << "the device callback ran";
        EXPECT_FALSE(mixer.isPlaying(s));
        device.close();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    const auto* f = reinterpret_cast<const float*>(bytes.data());
    const size_t frames = bytes.size() / (2 * sizeof(float));
    std::vector<long> found;
    for (size_t i = 0; i < frames; ++i)
        if (f[2 * i] != 0.0f && (i == 0 || f[2 * i - 2] == 0.0f)) found.push_back(static_cast<long>(i));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1] - found[0], gap);
    const long lead = found[0] - first;
    EXPECT_GE(lead, 0);
    EXPECT_EQ(lead % buffer, 0) << "only whole buffers of silence come before the clock starts";
}

} // namespace
} // namespace sf
