// Sablefront: windowed play, headless runs and scenarios from one executable.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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
#if HAVE_SF_CLIENT
#include "platform/client/desktop_client.hpp"
#include "platform/client/register.hpp"
#endif
#if HAVE_SF_SERVICES
#include "platform/services/app_services.hpp"
#endif

namespace {

const char* kUsage =
    "usage: sablefront [options]\n"
    "  (no options)          play in a window\n"
    "  --headless            run without a window or audio device\n"
    "  --scene N             start with the scene of build index N (default 0)\n"
    "  --scene-file FILE     start with a scene file (relative to the content folder)\n"
    "  --frames N            stop after N frames (default: run until the game quits)\n"
    "  --dt SECONDS          headless: fixed frame time (default 1/60)\n"
    "  --width W, --height H window size (default 1280x720)\n"
    "  --fullscreen          start in desktop fullscreen (F11 or Alt+Enter toggles)\n"
    "  --screenshot FILE     window: write a PNG of frame --screenshot-frame\n"
    "  --screenshot-frame N  the frame to capture (default: the last of --frames, else 60)\n"
    "  --stats-json          window: one JSON line per frame (frame time, draw calls, triangles)\n"
    "  --seed N              random seed (default 1)\n"
    "  --scenario FILE       run a scenario script and print its results as JSON lines\n"
    "  --quiet               scenario: print only probes, log lines, failures and keys\n"
    "  --prefs PATH          preference store file (also $SABLEFRONT_PREFS)\n"
    "  --content DIR         content folder (also $SF_CONTENT_DIR)\n";

struct Options {
    bool headless = false, quiet = false, fullscreen = false, statsJson = false;
    int width = 1280, height = 720;
    std::string screenshot;
    long long screenshotFrame = -1;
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
            else if (a == "--width") o.width = std::stoi(value());
            else if (a == "--height") o.height = std::stoi(value());
            else if (a == "--fullscreen") o.fullscreen = true;
            else if (a == "--screenshot") o.screenshot = value();
            else if (a == "--screenshot-frame") o.screenshotFrame = std::stoll(value());
            else if (a == "--stats-json") o.statsJson = true;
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

#if HAVE_SF_CLIENT
// Plays in a window; returns nullopt when no window can be opened, so the caller runs headless.
std::optional<int> runWindow(const Options& o, int argc, char** argv) {
    sf::EngineOptions eo;
    eo.seed = o.seed;
    eo.contentDir = o.contentDir;
    eo.headless = false;
    sf::Engine engine(eo);
    sf::ClientOptions co;
    co.width = o.width;
    co.height = o.height;
    co.fullscreen = o.fullscreen;
    co.frames = o.frames;
    co.screenshot = o.screenshot;
    co.screenshotFrame = o.screenshotFrame;
    if (o.statsJson) co.statsOut = &std::cout;
    std::string why;
    auto client = sf::DesktopClient::open(engine, co, &why);
    if (client == nullptr) {
        std::fprintf(stderr, "sablefront: no window (%s); running headless instead\n", why.c_str());
        return std::nullopt;
    }
    auto path = sf::resolvePrefsPath(sf::prefsPathFromArgs(argc, argv));
    auto prefs = std::make_unique<sf::SqlitePreferenceStore>(path);
    sf::GameServices services(engine, *prefs, false);
    bool ok = o.sceneFile.empty() ? engine.loadScene(o.scene) : engine.loadSceneFile(o.sceneFile);
    if (!ok) return 1;
    engine.activatePendingScene();
    std::function<bool()> quit = [] { return false; };
#if HAVE_SF_SERVICES
    if (auto* app = engine.service<sf::AppServices>()) quit = [app] { return app->quitRequested(); };
#endif
    return client->run(quit);
}
#endif

} // namespace

int main(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) return 2;
    sf::registerGameComponents();
#if HAVE_SF_CLIENT
    sf::registerClientComponents();
#endif
    if (!options->scenario.empty()) return runScenarioFile(*options);
    if (!options->headless) {
#if HAVE_SF_CLIENT
        if (auto result = runWindow(*options, argc, argv)) return *result;
#else
        std::fputs("sablefront: this build has no window; running headless (use --frames N to stop)\n", stderr);
#endif
    }
    return runHeadless(*options, argc, argv);
}
