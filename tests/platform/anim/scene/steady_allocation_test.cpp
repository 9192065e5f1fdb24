// The animation module in steady play allocates nothing: animators fed and run, clips
// cross-faded, advanced and written to the scene, every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/anim/scene/animation.hpp"
#include "platform/anim/scene/register.hpp"
#include "platform/anim/scene/scene_animation.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/engine.hpp"

#include "tests/support/allocation_counter.hpp"

namespace sf {
namespace {

TEST(SceneAnimationSteadyPlay, AnimateAllocatesNothing) {
    // Where allocations are not counted, the total would be 0 whatever the module does, so the
    // test is skipped rather than passed.
    if (!test::countingAllocations) GTEST_SKIP() << "allocation counting needs the plain allocator";
    registerAnimationComponents();
    Engine engine;
    SceneAnimation animation{engine};
    ASSERT_TRUE(engine.loadSceneFile(SF_SOURCE_DIR "/tests/platform/anim/scene/fixtures/props.json"));
    engine.activatePendingScene();
    auto* door = engine.scene().find("Door")->getComponent<Animator>();
    auto* use = engine.scene().find("UseButton")->getComponent<Animator>();
    // Each parameter is set once and ten frames are run before measuring, so one-time set-up does
    // not count.
    door->setBool("Open", false);
    door->setBool("Close", false);
    use->setBool("Action", false);
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
    long during = 0;
    for (int i = 0; i < 240; ++i) {
        // The value flips every 40 frames, about 0.67 s, which gives six phases over the 240
        // passes, the first one on.
        const bool on = (i / 40) % 2 == 0;  // transitions and cross-fades all along
        door->setBool("Open", on);
        door->setBool("Close", !on);
        use->setBool("Action", on);
        // Confirms on each pass that the counter is working, without which a difference of 0 would
        // prove nothing.
        ASSERT_TRUE(test::counterCounts());
        // Only the direct call to animate lies between the two readings; the setters and the full
        // engine frame may allocate without failing the test.
        const long before = allocations.load();
        animation.animate(engine);
        during += allocations.load() - before;
        engine.frame(1.0f / 60);
    }
    EXPECT_EQ(during, 0);
}

} // namespace
} // namespace sf
