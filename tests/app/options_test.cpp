// The command line: good values read, bad ones refused with the option and the value named.
#include "app/options.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

// Puts a program name in front, as a real argument list has, so the cases give only what a user
// would type. An empty list stands for a start without options.
ParsedOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "sablefront");
    return parseOptions(args);
}

TEST(Options, ReadsGoodValues) {
    const ParsedOptions p = parse({"--scene", "2", "--frames", "600", "--width", "960", "--height", "720",
                                   "--dt", "0.02", "--seed", "7", "--prefs", "x.db", "--dev", "--headless",
                                   "--screenshot-dir", "shots"});
    // Stops the test here on a refusal, because the lines below read through the optional. The
    // parser's message is printed as the reason.
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->scene, 2);
    EXPECT_EQ(p.options->frames, 600);
    EXPECT_EQ(p.options->width, 960);
    EXPECT_EQ(p.options->height, 720);
    EXPECT_FLOAT_EQ(p.options->dt, 0.02f);
    EXPECT_EQ(p.options->seed, 7u);
    EXPECT_TRUE(p.options->dev);
    EXPECT_TRUE(p.options->headless);
    EXPECT_EQ(p.options->screenshotDir, "shots");
    EXPECT_EQ(parse({}).options->screenshotDir, ".") << "F12 writes into the working folder unless told";
    EXPECT_FALSE(parse({}).options->dev) << "developer mode is off unless asked for";
}

TEST(Options, RefusesBadValuesNamingTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The values fail in different ways: "-5" is a number out of range, "2x" starts as a number
    // but does not end as one, and "nan" compares false with everything, so a plain "dt <= 0"
    // check would let it through. After --scene, "--prefs" is reported as a missing value, while
    // the single dash of "-1" is still read as a value.
    const Case cases[] = {
        {{"--frames", "-5"}, "bad value for --frames: -5"},
        {{"--frames", "0"}, "bad value for --frames: 0"},
        {{"--width", "0"}, "bad value for --width: 0"},
        {{"--height", "0"}, "bad value for --height: 0"},
        {{"--height", "-720"}, "bad value for --height: -720"},
        {{"--scene", "abc"}, "bad value for --scene: abc"},
        {{"--scene", "2x"}, "bad value for --scene: 2x"},
        {{"--scene", "-1"}, "bad value for --scene: -1"},
        {{"--seed", "-1"}, "bad value for --seed: -1"},
        {{"--dt", "0"}, "bad value for --dt: 0"},
        {{"--dt", "nan"}, "bad value for --dt: nan"},
        {{"--screenshot-frame", "-3"}, "bad value for --screenshot-frame: -3"},
        {{"--scene", "--prefs", "x"}, "--scene needs a value, not the option --prefs"},
        {{"--frames"}, "--frames needs a value"},
        {{"--scene-file", ""}, "bad value for --scene-file: an empty value"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    // The checks do not stop the loop, so one run shows every case that fails, each labelled by
    // its expected message or by the two texts compared.
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        EXPECT_FALSE(p.options) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(Options, HelpIsNotAnError) {
    // Asking for help sets its own flag and leaves the error empty, so a caller can tell it from a
    // refusal.
    const ParsedOptions p = parse({"--help"});
    EXPECT_TRUE(p.help);
    EXPECT_TRUE(p.error.empty());
}

} // namespace
} // namespace sf
