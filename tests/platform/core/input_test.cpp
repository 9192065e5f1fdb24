/*
 * Feeds button and axis changes to the input state and checks what each sample() makes visible. A
 * sample also ends the pressed edge of the one before, so the tests sample once per simulated
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/core/input.hpp"

using namespace sf;

TEST(InputState, EdgesLastOneFrameAndATapBetweenSamplesCounts) {
    Input in;
    in.setButton("Use", true);
    in.sample();
    EXPECT_TRUE(in.pressed("Use"));
    EXPECT_TRUE(in.held("Use"));
    in.sample();
    EXPECT_FALSE(in.pressed("Use"));
    EXPECT_TRUE(in.held("Use"));
    in.setButton("Use", false);
    in.sample();
    EXPECT_TRUE(in.released("Use"));
    EXPECT_FALSE(in.held("Use"));
    // Down and up between two samples: one pressed frame, then released.
    in.setButton("Fire", true);
    in.setButton("Fire", false);
    in.sample();
    EXPECT_TRUE(in.pressed("Fire"));
    EXPECT_TRUE(in.held("Fire"));
    // The release kept back by the previous sample takes effect here.
    in.sample();
    EXPECT_FALSE(in.held("Fire"));
    EXPECT_FALSE(in.pressed("Unknown"));
    in.setAxis("MoveY", 0.5f);
    EXPECT_EQ(in.axis("MoveY"), 0.0f); // not before the next sample
    in.sample();
    EXPECT_EQ(in.axis("MoveY"), 0.5f);
}
