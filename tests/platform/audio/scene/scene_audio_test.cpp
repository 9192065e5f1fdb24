// SceneAudio in a headless engine: sources from a small scene play through the mixer,
// rendered offline in step with the frames, so every onset can be checked to the sample.
#include "platform/audio/scene/scene_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/offline_audio_backend.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/log.hpp"
#include "platform/core/play_settings.hpp"

namespace sf {
namespace {

constexpr int kRate = 48000;
constexpr float kDc = 0.25f;     // the test clip holds this value
constexpr double kDcLength = 0.5;

// The result counts strides from the starting index, so it is not an absolute position; -1 means
// nothing exceeded the threshold. From an even index, stride 2 looks at the left channel alone and
// yields stereo frames, while stride 1 covers both channels.
long firstLoud(const std::vector<float>& samples, size_t from, size_t stride) {
    for (size_t i = from; i < samples.size(); i += stride)
        if (std::abs(samples[i]) > 1e-6f) return static_cast<long>((i - from) / stride);
    return -1;
}

// Holds an engine with SceneAudio attached and the fixture scene active. Tests change the scene's
// components, run frames, and compare the captured output with the mixer's sample count.
class SceneAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dc = std::make_unique<AudioClip>();
        dc->name = "test/dc";
        dc->frequency = kRate;
        dc->samples.assign(static_cast<size_t>(kDcLength * kRate), kDc);
        // The engine's assets take ownership and dcClip only points at the clip. It is added
        // before the scene whose speaker plays it is loaded.
        dcClip = static_cast<AudioClip*>(engine.assets().add(std::move(dc)));
        audio = std::make_unique<SceneAudio>(engine, true, true);
        ASSERT_TRUE(engine.loadSceneFile(SF_SOURCE_DIR "/tests/platform/audio/scene/fixtures/speakers.json"));
        engine.activatePendingScene();
        ears = engine.scene().find("Ears");
        speaker = engine.scene().find("Speaker")->getComponent<AudioSource>();
        clicker = engine.scene().find("Clicker")->getComponent<AudioSource>();
        run(0.05);  // start somewhere past zero so onsets are not trivially at the origin
    }

    // Runs whole frames, rounding the duration to the nearest count: 0.05 s is three frames, and
    // anything under half a frame runs none.
    void run(double seconds, double frame = 1.0 / 60) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i)
            engine.frame(static_cast<float>(frame));
    }
    const std::vector<float>& out() { return audio->offline()->captured(); }
    // Frames are counted from the start of the capture, as now() counts them.
    float left(long frame) { return out()[2 * static_cast<size_t>(frame)]; }
    float right(long frame) { return out()[2 * static_cast<size_t>(frame) + 1]; }
    // The number of frames rendered so far, so now() - 1 is the latest one that can be read.
    long now() { return static_cast<long>(audio->mixer().samplesRendered()); }

    // Declared before audio, so it is destroyed after the SceneAudio that was built on it.
    Engine engine;
    AudioClip* dcClip = nullptr;
    std::unique_ptr<SceneAudio> audio;
    GameObject* ears = nullptr;
    AudioSource* speaker = nullptr;
    AudioSource* clicker = nullptr;
};

TEST_F(SceneAudioTest, SoundAssetsAreTheBanksClipsAndUnknownOnesAreRefused) {
    ASSERT_NE(clicker->clip, nullptr);
    const PcmClip* click = audio->bank().find("sfx/ui_click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(clicker->clip->samples, click->samples());
    EXPECT_EQ(clicker->clip->frequency, click->sampleRate());
    ScopedLogCapture log;
    EXPECT_EQ(engine.assets().find<AudioClip>("sfx/no_such_sound"), nullptr);
}

TEST_F(SceneAudioTest, ScheduledPlayLandsOnItsSample) {
    const PcmClip* click = audio->bank().find("sfx/ui_click");
    // The click may open with samples too quiet to count as loud, so its audible onset is expected
    // this many samples after its start. The constant clip is loud from its first sample.
    const long clickLead = firstLoud(click->samples(), 0, 1);
    struct Case { AudioSource* source; double delay; long lead; };
    for (const Case& c : {Case{speaker, 0.1234, 0}, Case{clicker, 0.25001, clickLead}}) {
        const double at = engine.audioTime() + c.delay;
        const size_t mark = out().size();
        c.source->playScheduled(at);
        EXPECT_TRUE(c.source->isPlaying());
        run(c.delay + 0.1);
        // The search gives frames after the mark; mark / 2 turns the sample index into frames and
        // makes the onset absolute.
        const long onset = firstLoud(out(), mark, 2) + static_cast<long>(mark / 2);
        EXPECT_EQ(onset, std::lround(at * kRate) + c.lead) << c.source->gameObject().name;
        // The speaker's clip lasts 0.5 s and would still sound at the next case's mark, so it is
        // stopped and a few silent frames follow.
        c.source->stop();
        run(0.05);
    }
}

TEST_F(SceneAudioTest, OneShotsOverlapAtTheirVolumeScale) {
    const long first = now();
    speaker->playOneShot(dcClip, 0.5f);
    run(0.1);
    const long second = now();
    speaker->playOneShot(dcClip, 1.0f);
    EXPECT_FALSE(speaker->isPlaying());  // one-shots are not the source's clip
    run(0.7);
    // The second shot starts 4800 frames after the first and each lasts 24000. The four checks
    // fall in the first alone, both together (0.5 + 1 = 1.5), the second alone, and the silence
    // after it.
    const long length = static_cast<long>(kDcLength * kRate);
    EXPECT_FLOAT_EQ(left(first + 10), 0.5f * kDc);
    EXPECT_FLOAT_EQ(left(second + 10), 1.5f * kDc);
    EXPECT_FLOAT_EQ(left(first + length + 10), kDc);
    EXPECT_FLOAT_EQ(left(second + length + 10), 0.0f);
}

TEST_F(SceneAudioTest, IsPlayingEndsAfterTheClipLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        speaker->pitch = pitch;
        const double start = engine.audioTime();
        speaker->play();
        double end = start;
        // The cap of 300 frames, 5 s, keeps a source that never ends from hanging the test; the
        // longest case needs 1 s.
        for (int i = 0; i < 300 && speaker->isPlaying(); ++i) {
            run(1.0 / 60);
            end = engine.audioTime();
        }
        const double expected = kDcLength / pitch;
        EXPECT_GE(end - start, expected - 1e-9) << "pitch " << pitch;
        // Playing is looked at once a frame, so the end can be seen up to one frame late.
        EXPECT_LT(end - start, expected + 1.0 / 60 + 1e-6) << "pitch " << pitch;
    }
}

TEST_F(SceneAudioTest, MasterVolumeZeroIsSilentWhileTheClockRuns) {
    engine.listenerVolume = 0;
    speaker->loop = true;
    speaker->play();
    // Taken before any frame runs with the volume at zero, so the search covers the very first
    // sample of the play.
    const size_t mark = out().size();
    const double before = engine.audioTime();
    run(0.2);
    EXPECT_NEAR(engine.audioTime() - before, 0.2, 1e-6);
    EXPECT_EQ(firstLoud(out(), mark, 1), -1);
    engine.listenerVolume = 1;
    run(1.0 / 60);  // the frame that sets the volume renders with it
    EXPECT_FLOAT_EQ(left(now() - 1), kDc);
}

// The player's volume for each bus (the settings screen's) scales the place's own mix, and
// only that bus.
TEST_F(SceneAudioTest, ThePlayersBusVolumesScaleThePlacesMix) {
    PlaySettings player;
    engine.provide<PlaySettings>(&player);
    AudioMix* mix = ears->addComponent<AudioMix>();
    mix->effectsVolume = 0.5f;
    speaker->loop = true;
    speaker->play();
    struct Case { AudioBus bus; float effects, ambience, interface, heard; };
    // The level heard is the place's volume times the player's for the speaker's own bus: in the
    // second row 0.5 * 0.5 = 0.25. Rows that lower the other buses must leave it unchanged.
    const Case cases[] = {
        {AudioBus::Effects, 1.0f, 1.0f, 1.0f, 0.5f},
        {AudioBus::Effects, 0.5f, 1.0f, 1.0f, 0.25f},
        {AudioBus::Effects, 1.0f, 0.0f, 0.0f, 0.5f},
        {AudioBus::Ambience, 1.0f, 0.25f, 1.0f, 0.25f},
        {AudioBus::Ui, 0.0f, 1.0f, 0.75f, 0.75f},
        {AudioBus::Ui, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        speaker->bus = c.bus;
        player.effectsVolume = c.effects;
        player.ambienceVolume = c.ambience;
        player.interfaceVolume = c.interface;
        run(0.05);
        EXPECT_NEAR(left(now() - 1), c.heard * kDc, 1e-5f);
    }
    // The engine outlives this test's local settings, so the pointer is withdrawn before they go
    // out of scope.
    engine.provide<PlaySettings>(nullptr);
}

TEST_F(SceneAudioTest, AudioClockFollowsUnscaledTimeAtTimeScaleZero) {
    engine.time().timeScale = 0;
    const double gameTime = engine.time().time;
    for (float dt : {1.0f / 60, 0.033f, 0.5f, 0.001f, 1.0f / 30}) {
        engine.frame(dt);
        // The count is the rounded total time, not a sum of rounded frames, so uneven frames build
        // up no error.
        EXPECT_EQ(audio->mixer().samplesRendered(), std::llround(engine.time().unscaledTime * kRate));
        EXPECT_DOUBLE_EQ(engine.audioTime(), audio->mixer().clock());
    }
    EXPECT_DOUBLE_EQ(engine.time().time, gameTime);
}

TEST_F(SceneAudioTest, SourceFieldsArePushedEveryFrame) {
    speaker->loop = true;
    speaker->play();
    run(0.05);
    EXPECT_FLOAT_EQ(right(now() - 1), kDc);
    speaker->panStereo = -1;
    speaker->volume = 0.5f;
    // One frame is enough for the new values to be pushed and for the glide to finish before its
    // last sample.
    run(1.0 / 60);
    EXPECT_FLOAT_EQ(left(now() - 1), 0.5f * kDc);
    EXPECT_FLOAT_EQ(right(now() - 1), 0.0f);
}

TEST_F(SceneAudioTest, PositionedSourceIsHeardFromTheListenersSide) {
    speaker->loop = true;
    speaker->spatialBlend = 1;
    speaker->gameObject().setPosition({4, 0, 0});  // to the right of the listener
    speaker->play();
    run(0.05);
    EXPECT_GT(right(now() - 1), 10 * std::abs(left(now() - 1)));
    EXPECT_NEAR(right(now() - 1), kDc / 4, 1e-3);  // min distance 1 over distance 4
    // Turning the listener half round puts the unmoved source on its left.
    ears->setEulerAngles({0, 180, 0});
    run(1.0 / 60);
    EXPECT_GT(left(now() - 1), 10 * std::abs(right(now() - 1)));
}

TEST_F(SceneAudioTest, DestroyedOrHiddenSourceFallsSilent) {
    // Hiding comes first because destroying ends the use of speaker; nothing touches it after that
    // round.
    for (bool destroy : {false, true}) {
        speaker->loop = true;
        speaker->play();
        run(0.05);
        ASSERT_FLOAT_EQ(left(now() - 1), kDc);
        if (destroy) engine.destroy(&speaker->gameObject());
        else speaker->gameObject().setActive(false);
        // The frame in which the source goes away is left out of the silence check.
        run(1.0 / 60);
        const size_t mark = out().size();
        run(0.1);
        EXPECT_EQ(firstLoud(out(), mark, 1), -1) << (destroy ? "destroyed" : "hidden");
        if (!destroy) {
            speaker->gameObject().setActive(true);
            // Showing the object again does not resume its play; the next round has to call play
            // itself.
            EXPECT_FALSE(speaker->isPlaying());
        }
    }
}

TEST_F(SceneAudioTest, GoingAwayHandsBackTheServiceAndTheClock) {
    // Destroying SceneAudio must withdraw the backend service, after which the engine's audio time
    // is its unscaled time again.
    audio.reset();
    EXPECT_EQ(engine.service<AudioBackend>(), nullptr);
    run(0.1);
    EXPECT_DOUBLE_EQ(engine.audioTime(), engine.time().unscaledTime);
    speaker->play();  // the headless model answers alone again
    EXPECT_TRUE(speaker->isPlaying());
}

TEST(SceneAudioOutput, WindowedPlaysThroughTheDeviceOrFallsBackOffline) {
    struct Case { const char* driver; bool device; };
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the text getenv pointed to.
    const std::string restore = saved ? saved : "";
    for (const Case& c : {Case{"dummy", true}, Case{"no_such_driver", false}}) {
        // The driver has to be chosen before SceneAudio is built, as that is when the device is
        // opened or given up.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        Engine engine;
        ScopedLogCapture log;
        {
            SceneAudio audio(engine, false);
            EXPECT_EQ(audio.usingDevice(), c.device) << c.driver;
            EXPECT_EQ(audio.offline() == nullptr, c.device) << c.driver;
            // Falling back to offline output logs one line; opening the device logs none.
            EXPECT_EQ(log.lines().size(), c.device ? 0u : 1u) << c.driver;
            engine.frame(0.25f);
            if (!c.device) {
                // Only the offline clock moves by exactly the frame's time; a device renders at
                // its own pace.
                EXPECT_DOUBLE_EQ(engine.audioTime(), 0.25);
            }
            EXPECT_DOUBLE_EQ(engine.audioTime(), audio.mixer().clock());
        }
    }
    if (saved) setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace sf
