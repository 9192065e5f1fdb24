// Sablefront: windowed play, headless runs and scenarios from one executable.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_modules.hpp"
#include "app/scenario.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_builder.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/prefs/prefs_path.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"

namespace {

const char* kUsage =
    "usage: sablefront [options]\n"
    "  (no options)          play in a window\n"
    "  --headless            run without a window or audio device\n"
    "  --scene N             start with the scene of build index N (default 0)\n"
    "  --scene-file FILE     start with a scene file (relative to the content folder)\n"
    "  --frames N            headless: stop after N frames (default: run until the game quits)\n"
    "  --dt SECONDS          headless: fixed frame time (default 1/60)\n"
    "  --seed N              random seed (default 1)\n"
    "  --scenario FILE       run a scenario script and print its results as JSON lines\n"
    "  --quiet               scenario: print only probes, log lines, failures and keys\n"
    "  --prefs PATH          preference store file (also $SABLEFRONT_PREFS)\n"
    "  --content DIR         content folder (also $SF_CONTENT_DIR)\n";

struct Options {
    bool headless = false, quiet = false;
    int scene = 0;
    std::string sceneFile, scenario, contentDir;
    long long frames = -1;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "sablefront: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--headless") o.headless = true;
            else if (a == "--quiet") o.quiet = true;
            else if (a == "--scene") o.scene = std::stoi(value());
            else if (a == "--scene-file") o.sceneFile = value();
            else if (a == "--frames") o.frames = std::stoll(value());
            else if (a == "--dt") o.dt = std::stof(value());
            else if (a == "--seed") o.seed = std::stoull(value());
            else if (a == "--scenario") o.scenario = value();
            else if (a == "--content") o.contentDir = value();
            else if (a == "--prefs") value(); // read by the store's path resolution
            else if (a.rfind("--prefs=", 0) == 0) {
            } else if (a == "--help" || a == "-h") {
                std::fputs(kUsage, stdout);
                std::exit(0);
            } else {
                std::fprintf(stderr, "sablefront: unknown option %s\n%s", argv[i], kUsage);
                return std::nullopt;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "sablefront: bad value for %s\n", argv[i]);
            return std::nullopt;
        }
    }
    return o;
}

int runScenarioFile(const Options& o) {
    nlohmann::json script;
    try {
        script = sf::readJsonFile(o.scenario);
    } catch (const sf::SceneError& e) {
        std::fprintf(stderr, "sablefront: %s\n", e.what());
        return 2;
    }
    sf::EngineOptions eo;
    eo.seed = script.value("seed", o.seed);
    eo.contentDir = o.contentDir;
    eo.headless = true;
    sf::Engine engine(eo);
    sf::MemoryPreferenceStore prefs; // a scenario starts from the keys it sets, and touches no disk
    sf::GameServices services(engine, prefs, true);
    auto result = sf::runScenario(engine, prefs, script, o.scenario, std::cout, o.quiet);
    if (result.error) return 2;
    return result.failedExpectations == 0 ? 0 : 1;
}

int runHeadless(const Options& o, int argc, char** argv) {
    sf::EngineOptions eo;
    eo.seed = o.seed;
    eo.contentDir = o.contentDir;
    eo.headless = true;
    sf::Engine engine(eo);
    auto path = sf::resolvePrefsPath(sf::prefsPathFromArgs(argc, argv));
    auto prefs = std::make_unique<sf::SqlitePreferenceStore>(path);
    sf::GameServices services(engine, *prefs, true);
    bool ok = o.sceneFile.empty() ? engine.loadScene(o.scene) : engine.loadSceneFile(o.sceneFile);
    if (!ok) return 1;
    engine.activatePendingScene();
    for (long long n = 0; (o.frames < 0 || n < o.frames) && !engine.quitRequested(); ++n) engine.frame(o.dt);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) return 2;
    sf::registerGameComponents();
    if (!options->scenario.empty()) return runScenarioFile(*options);
    if (!options->headless) {
        std::fputs("sablefront: this build has no window yet; running headless (use --frames N to stop)\n", stderr);
    }
    return runHeadless(*options, argc, argv);
}
