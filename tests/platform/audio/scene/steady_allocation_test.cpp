// The audio binding in steady play allocates nothing: settings and the listener pushed,
// one-shots and plays started, and the frame's audio rendered, every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/audio/scene/scene_audio.hpp"

#include "tests/support/allocation_counter.hpp"

namespace sf {
namespace {

TEST(SceneAudioSteadyPlay, PlayingAndFrameEndAllocateNothing) {
    if (!test::countingAllocations) GTEST_SKIP() << "allocation counting needs the plain allocator";
    Engine engine;
    auto dc = std::make_unique<AudioClip>();
    dc->name = "test/dc";
    dc->samples.assign(4800, 0.25f);
    engine.assets().add(std::move(dc));
    SceneAudio audio(engine, true);
    ASSERT_TRUE(engine.loadSceneFile(SF_SOURCE_DIR "/tests/platform/audio/scene/fixtures/speakers.json"));
    engine.activatePendingScene();
    auto* source = engine.scene().find("Clicker")->getComponent<AudioSource>();
    GameObject* ears = engine.scene().find("Ears");
    source->spatialBlend = 1;
    source->play();  // binds the source
    engine.frame(1.0f / 60);
    long during = 0;
    for (int i = 0; i < 240; ++i) {
        ASSERT_TRUE(test::counterCounts());
        const long before = allocations.load();
        if (i % 20 == 0) source->play();
        if (i % 7 == 0) source->playOneShot(source->clip, 0.5f);
        source->gameObject().setPosition({static_cast<float>(i % 5), 0, 1});
        ears->setEulerAngles({0, static_cast<float>(i), 0});
        engine.listenerVolume = i % 2 ? 1.0f : 0.5f;
        audio.frameEnd(engine);
        during += allocations.load() - before;
    }
    EXPECT_EQ(during, 0);
}

} // namespace
} // namespace sf
