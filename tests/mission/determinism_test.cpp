// A headless run is a function of its seed: a scene that draws random numbers (lamps
// that flicker at random intervals) repeats itself frame by frame for one seed and
// differs for another.
#include <gtest/gtest.h>

#include <string>

#include "mission/register.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"

using namespace sf;

namespace {

// The lamps' on/off states, one character per lamp and frame, over 10 s of play.
std::string flickerRun(uint64_t seed) {
    registerMissionComponents();
    Engine engine(EngineOptions{seed, SF_MISSION_FIXTURES, true});
    EXPECT_TRUE(engine.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/flicker.json"));
    engine.activatePendingScene();
    std::string states;
    for (int frame = 0; frame < 600; ++frame) {
        engine.frame(1.0f / 60.0f);
        for (const char* lamp : {"Lamp1", "Lamp2", "Lamp3", "Lamp4"})
            states += engine.scene().find(lamp)->getComponent<Light>()->enabled() ? '1' : '0';
    }
    return states;
}

TEST(Determinism, OneSeedRepeatsFrameByFrameAndAnotherSeedDiffers) {
    const std::string first = flickerRun(1);
    EXPECT_NE(first.find('0'), std::string::npos); // the lamps did flicker
    EXPECT_EQ(flickerRun(1), first);
    EXPECT_NE(flickerRun(2), first);
}

} // namespace
