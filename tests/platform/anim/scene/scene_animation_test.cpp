// Animation components on a small scene, driven by the animation module on game time.
#include "platform/anim/scene/animation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/scene/register.hpp"
#include "platform/anim/scene/scene_animation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace sf {
namespace {

// A clip of the child "Arm" holding or sliding its x position (and optionally turning).
std::shared_ptr<const AnimationClip> armClip(std::string name, float from, float to, float length, WrapMode wrap,
                                             float yaw = -1) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->wrap = wrap;
    ClipTrack t;
    t.path = "Arm";
    t.position = {{0, {from, 1, 0}}, {length, {to, 1, 0}}};
    // A negative yaw means no rotation track, so the clip leaves rotation to other clips; 0 would
    // still write one. The single key at time 0 holds for the whole clip.
    if (yaw >= 0) t.rotation = {{0, quatFromEuler({0, yaw, 0})}};
    c->tracks.push_back(t);
    return c;
}

class SceneAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimationComponents();
        // The clips are put among the assets before the scene is loaded, as its "Auto" object
        // already plays "HoldB" after the one frame run below.
        auto slides = std::make_unique<AnimationClipAsset>();
        slides->name = "test/slides";
        slides->clips = {armClip("Slide", 0, 2, 2, WrapMode::Once), armClip("HoldA", 1, 1, 1, WrapMode::Loop, 30),
                         armClip("HoldB", 4, 4, 1, WrapMode::Loop), armClip("Over", 5, 5, 1, WrapMode::Loop)};
        engine.assets().add(std::move(slides));
        ASSERT_TRUE(engine.loadSceneFile(SF_SOURCE_DIR "/tests/platform/anim/scene/fixtures/rig.json"));
        // A loaded scene is only pending until this call, so objects are looked up after it.
        engine.activatePendingScene();
        rig = engine.scene().find("Rig")->getComponent<Animation>();
        arm = engine.scene().find("Rig/Arm");
        // One frame lets automatic playback start and write its pose; the first test reads that
        // pose without running any more.
        engine.frame(1.0f / 60);
    }

    void run(double seconds) {
        // Rounding keeps the frame count right when the product falls just below a whole number:
        // 0.15 s is 9 frames and 1.0 / 60 is exactly one.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) engine.frame(1.0f / 60);
    }

    // The animation module is built on the engine, so the engine is declared first and outlives
    // it. The two pointers below belong to the scene and are not freed here.
    Engine engine;
    SceneAnimation animation{engine};
    Animation* rig = nullptr;
    GameObject* arm = nullptr;
};

TEST_F(SceneAnimationTest, PlaysAutomaticallyOnlyWhereAsked) {
    EXPECT_FALSE(rig->isPlaying());
    EXPECT_FLOAT_EQ(arm->localPosition.x, 0);
    auto* automatic = engine.scene().find("Auto")->getComponent<Animation>();
    EXPECT_TRUE(automatic->IsPlaying("HoldB"));
    EXPECT_FLOAT_EQ(engine.scene().find("Auto/Arm")->localPosition.x, 4);
    EXPECT_TRUE(rig->HasClip("Over"));
    EXPECT_FALSE(rig->HasClip("anim/door_open"));
}

TEST_F(SceneAnimationTest, ChildFollowsItsClipOnGameTimeAndStandsStillAtTimeScaleZero) {
    ASSERT_TRUE(rig->Play("Slide"));
    // "Slide" covers 2 units in 2 s, so x equals the clip time in seconds, which makes the checks
    // below easy to read.
    run(1);
    EXPECT_NEAR(arm->localPosition.x, 1, 1e-4);
    EXPECT_FLOAT_EQ(arm->localPosition.y, 1);
    EXPECT_FLOAT_EQ(engine.scene().find("Rig/Arm/Hand")->localPosition.z, 0.5f);  // not animated

    // Frames keep running at time scale 0, but no game time passes, so both the pose and the clip
    // time stay put.
    engine.time().timeScale = 0;
    run(1);
    EXPECT_NEAR(arm->localPosition.x, 1, 1e-4);
    EXPECT_NEAR(rig->state("Slide")->time(), 1, 1e-4);

    engine.time().timeScale = 1;
    AnimationState* slide = rig->state("Slide");
    // A quarter of 2 s is 0.5 s; 0.25 s at double speed adds another 0.5, which gives x = 1. The
    // full second after that leads to 3 s, past the end.
    slide->setNormalizedTime(0.25f);
    slide->setSpeed(2);
    run(0.25);
    EXPECT_NEAR(arm->localPosition.x, 1, 1e-4);  // from 0.5 s, twice as fast
    run(1);
    EXPECT_FALSE(rig->IsPlaying("Slide"));  // a once clip stops past its end
}

TEST_F(SceneAnimationTest, CrossFadeBlendsTheSceneTransformWithLinearWeights) {
    rig->Play("HoldA");
    run(0.1);
    ASSERT_TRUE(rig->CrossFade("HoldB", 0.5f));
    struct Step { double after; float weightA, weightB, x; };
    // The waits add up, so the second row is 0.4 s into the 0.5 s fade. The poses are 0.5 * 1 +
    // 0.5 * 4 = 2.5 and then 0.2 * 1 + 0.8 * 4 = 3.4.
    for (const Step& s : {Step{0.25, 0.5f, 0.5f, 2.5f}, Step{0.15, 0.2f, 0.8f, 3.4f}}) {
        run(s.after);
        EXPECT_NEAR(rig->state("HoldA")->weight(), s.weightA, 1e-4);
        EXPECT_NEAR(rig->state("HoldB")->weight(), s.weightB, 1e-4);
        EXPECT_NEAR(arm->localPosition.x, s.x, 1e-3);
    }
    // Only 0.1 s of the fade is left, so this runs past its end and the old clip has been stopped.
    run(0.2);
    EXPECT_FALSE(rig->IsPlaying("HoldA"));
    EXPECT_FLOAT_EQ(arm->localPosition.x, 4);
}

TEST_F(SceneAnimationTest, HigherLayerOverridesTheLowerOneOnTheChannelsItAnimates) {
    // The layer is set before playing; in the same layer, "Over" would stop "HoldA".
    rig->state("Over")->setLayer(1);
    rig->Play("HoldA");
    rig->Play("Over");  // stops only its own layer
    run(0.1);
    EXPECT_TRUE(rig->IsPlaying("HoldA"));
    EXPECT_FLOAT_EQ(arm->localPosition.x, 5);
    EXPECT_NEAR(arm->localEulerAngles().y, 30, 1e-3);  // rotation only the lower layer animates
    rig->state("Over")->setWeight(0.5f);
    run(1.0 / 60);
    // Half of 5 plus half of the lower layer's 1 gives 3.
    EXPECT_NEAR(arm->localPosition.x, 3, 1e-4);
    rig->Stop("Over");
    run(1.0 / 60);
    EXPECT_FLOAT_EQ(arm->localPosition.x, 1);
}

TEST_F(SceneAnimationTest, ADisabledOrDestroyedAnimationLeavesTheFrame) {
    rig->Play("Slide");
    rig->setEnabled(false);
    // The clip does not move on while the component is disabled: after enabling, 0.5 s of running
    // gives x = 0.5, not 1.
    run(0.5);
    EXPECT_FLOAT_EQ(arm->localPosition.x, 0);
    rig->setEnabled(true);
    run(0.5);
    EXPECT_NEAR(arm->localPosition.x, 0.5, 1e-4);
    // After this, rig and arm must no longer be used, since their objects go away with "Rig".
    engine.destroy(&rig->gameObject());
    run(0.1);  // the module must not touch it again
    EXPECT_EQ(engine.scene().find("Rig"), nullptr);
}

} // namespace
} // namespace sf
