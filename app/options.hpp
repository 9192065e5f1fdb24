#pragma once
// The command line of the sablefront executable, read into options. A bad command line
// is refused with one line naming the option and the value it was given.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sf {

struct Options {
    bool headless = false, quiet = false, fullscreen = false, statsJson = false;
    bool dev = false;  // developer buttons (coins, progress resets) on the menus and the store
    bool bot = false;  // headless autoplay of the missions
    int chapter = 0, level = 0;  // bot: the one mission to play (1-based); 0 plays all fifteen
    bool botWeak = false;        // bot: slow reaction, wide aim, no cover
    float botTimeLimit = 300.0f; // bot: game seconds a mission may take before it counts as lost
    int botMissions = 0;         // bot: missions in a row (0: one with --chapter, else all)
    bool botShop = false;        // bot: buy in the store between chapters
    std::string prefs;           // --prefs as given (empty: none)
    int width = 1280, height = 720;
    std::string screenshot;
    std::string screenshotDir = ".";  // where F12 writes the frame as a PNG
    long long screenshotFrame = -1;
    int scene = 0;
    std::string sceneFile, scenario, contentDir;
    std::string record, replay;  // play recording written, or replayed headless
    long long frames = -1;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
};

struct ParsedOptions {
    std::optional<Options> options;  // empty when refused, or when help was asked for
    bool help = false;
    std::string error;               // why it was refused: "bad value for --scene: abc"
};

// Reads argv[1..]; argv[0] is the program.
ParsedOptions parseOptions(const std::vector<std::string>& args);

extern const char* const usageText;

} // namespace sf
