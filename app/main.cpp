// Sablefront: windowed play, headless runs and scenarios from one executable.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/bot.hpp"
#include "app/game_modules.hpp"
#include "app/options.hpp"
#include "app/play_record.hpp"
#include "app/scenario.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_builder.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/weapon_inventory.hpp"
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

using sf::Options;

void setDeveloperMode([[maybe_unused]] sf::Engine& engine, [[maybe_unused]] const Options& o) {
#if HAVE_SF_SERVICES
    if (auto* app = engine.service<sf::AppServices>()) app->setDeveloperMode(o.dev);
#endif
}

bool quitRequested([[maybe_unused]] sf::Engine& engine) {
#if HAVE_SF_SERVICES
    if (auto* app = engine.service<sf::AppServices>()) return app->quitRequested();
#endif
    return false;
}

// Starts writing a recording of this run when --record asks for one; false when the file
// cannot be written.
bool startRecording(sf::Engine& engine, const Options& o, const sf::PreferenceMap& prefs, bool window,
                    std::unique_ptr<sf::PlayRecorder>& recorder) {
    if (o.record.empty()) return true;
    sf::RecordingStart start;
    start.seed = o.seed;
    start.scene = o.scene;
    start.sceneFile = o.sceneFile;
    start.window = window;
    start.dev = o.dev;
    start.prefs = prefs;
    if (const auto* play = engine.service<sf::PlaySettings>()) start.play = *play;
    recorder = std::make_unique<sf::PlayRecorder>(engine, o.record, start, prefs);
    if (recorder->ok()) return true;
    std::fprintf(stderr, "sablefront: %s: cannot be written\n", o.record.c_str());
    return false;
}

int runScenarioFile(const Options& o) {
    std::ifstream in(o.scenario, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sablefront: %s: cannot be read\n", o.scenario.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = sf::parseScenario(o.scenario, text);
    if (!parsed.scenario) {
        std::fprintf(stderr, "sablefront: %s\n", parsed.error.c_str());
        return 2;
    }
    const sf::Scenario& script = *parsed.scenario;
    sf::EngineOptions eo;
    eo.seed = script.seed.value_or(o.seed);
    eo.contentDir = o.contentDir;
    eo.headless = true;
    sf::PlaySettings play;  // before the engine, whose components read it to the end
    sf::Engine engine(eo);
    sf::RecordingPreferenceStore prefs(engine.time()); // a scenario starts from the keys it sets, and touches no disk
    sf::GameServices services(engine, prefs, true);
    if (script.play) {
        // The player's settings the script asks for; a value the settings file would refuse
        // is a mistake in the script.
        std::vector<std::string> damaged;
        play.read(*script.play, o.scenario, damaged);
        if (!damaged.empty()) {
            std::fprintf(stderr, "sablefront: %s: \"play\": \"%s\" is not a value of that setting\n", o.scenario.c_str(),
                         damaged.front().c_str());
            return 2;
        }
        engine.provide<sf::PlaySettings>(&play);
    }
    std::unique_ptr<sf::PlayRecorder> recorder;
    if (!o.record.empty()) {
        // The recording starts where the script starts: its seed, keys and scene.
        if (!script.scene && script.sceneFile.empty()) {
            std::fprintf(stderr, "sablefront: %s: a recorded scenario needs \"scene\" or \"sceneFile\"\n", o.scenario.c_str());
            return 2;
        }
        sf::RecordingStart start;
        start.seed = eo.seed;
        start.scene = script.scene.value_or(0);
        start.sceneFile = script.sceneFile;
        for (const auto& [k, v] : script.prefs) start.prefs[k] = v;
        start.scenes = script.scenes;
        if (script.play) start.play = play;
        recorder = std::make_unique<sf::PlayRecorder>(engine, o.record, start, prefs.values());
        if (!recorder->ok()) {
            std::fprintf(stderr, "sablefront: %s: cannot be written\n", o.record.c_str());
            return 2;
        }
    }
    auto result = sf::runScenario(engine, prefs, script, std::cout, o.quiet);
    if (result.error) {
        std::fprintf(stderr, "sablefront: %s\n", result.message.c_str());
        return 2;
    }
    return result.failedExpectations == 0 ? 0 : 1;
}

// Autoplay (from a fresh store that touches no disk unless --prefs names one); fails when a mission is not won in time.
int runBotMode(const Options& o) {
    sf::EngineOptions eo;
    eo.seed = o.seed;
    eo.contentDir = o.contentDir;
    eo.headless = true;
    sf::Engine engine(eo);
    // A fresh store in memory, or the store file --prefs names (coins and items it already holds).
    std::unique_ptr<sf::PreferenceStore> owned;
    if (o.prefs.empty()) owned = std::make_unique<sf::MemoryPreferenceStore>();
    else owned = std::make_unique<sf::SqlitePreferenceStore>(o.prefs);
    sf::PreferenceStore& prefs = *owned;
    sf::GameServices services(engine, prefs, true);
    sf::BotSettings bs;
    bs.missions = o.botMissions;
    bs.shop = o.botShop;
    bs.chapter = o.chapter;
    bs.level = o.level;
    bs.dt = o.dt;
    bs.timeLimit = o.botTimeLimit;
    bs.weak = o.botWeak;
    return sf::runBot(engine, prefs, bs, std::cout) == 0 ? 0 : 1;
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
    setDeveloperMode(engine, o);
    std::unique_ptr<sf::PlayRecorder> recorder;
    if (!startRecording(engine, o, prefs->values(), false, recorder)) return 2;
    bool ok = o.sceneFile.empty() ? engine.loadScene(o.scene) : engine.loadSceneFile(o.sceneFile);
    if (!ok) return 1;
    engine.activatePendingScene();
    if (o.frames > 0) {
        // A counted run is a measurement or a check: as fast as it goes.
        for (long long n = 0; n < o.frames && !engine.quitRequested(); ++n) engine.frame(o.dt);
        return 0;
    }
    // Without a frame count the game plays on its own clock until it quits, one frame
    // per frame time, not as fast as the processor allows.
    std::fprintf(stderr, "sablefront: running headless at %.0f frames a second until the game quits (--frames N stops it)\n",
                 1.0 / o.dt);
    using clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(o.dt));
    auto next = clock::now();
    while (!engine.quitRequested() && !quitRequested(engine)) {
        engine.frame(o.dt);
        next += step;
        const auto now = clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;  // behind: catch up by not sleeping, never by running frames in a burst
    }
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
    co.screenshotDir = o.screenshotDir;
    if (o.statsJson) co.statsOut = &std::cout;
    sf::PlayStateReader playState(engine);
    // Where the player stands and how many attacks the drawn weapon has made: what a run
    // driven from outside the window can check it did.
    co.statsMore = [&engine, &playState, attacks = 0, last = -1.0](std::ostream& out) mutable {
        playState.read();
        playState.write(out);
        sf::GameObject* player = engine.findWithTag("Player");
        if (player == nullptr) return;
        const sf::Vec3 p = player->position();
        if (auto* inventory = player->getComponentInChildren<sf::WeaponInventory>())
            if (sf::KitWeapon* weapon = inventory->drawnWeapon()) {
                if (weapon->lastAttackTime() > last && last >= 0) ++attacks;
                last = std::max(0.0, weapon->lastAttackTime());
            }
        out << ",\"player\":[" << p.x << ',' << p.y << ',' << p.z << "],\"attacks\":" << attacks;
    };
    std::string why;
    auto client = sf::DesktopClient::open(engine, co, &why);
    if (client == nullptr) {
        std::fprintf(stderr, "sablefront: no window (%s); running headless instead\n", why.c_str());
        return std::nullopt;
    }
    auto path = sf::resolvePrefsPath(sf::prefsPathFromArgs(argc, argv));
    auto prefs = std::make_unique<sf::SqlitePreferenceStore>(path);
    sf::GameServices services(engine, *prefs, false);
    setDeveloperMode(engine, o);
    std::unique_ptr<sf::PlayRecorder> recorder;
    if (!startRecording(engine, o, prefs->values(), true, recorder)) return 2;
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
    const sf::ParsedOptions parsed = sf::parseOptions(std::vector<std::string>(argv, argv + argc));
    if (parsed.help) {
        std::fputs(sf::usageText, stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "sablefront: %s (--help lists the options)\n", parsed.error.c_str());
        return 2;
    }
    const auto& options = parsed.options;
    sf::registerGameComponents();
#if HAVE_SF_CLIENT
    sf::registerClientComponents();
#endif
    if (!options->replay.empty())
        return sf::replayRecording(options->replay, options->contentDir, std::cout, std::cerr);
    if (!options->scenario.empty()) return runScenarioFile(*options);
    if (options->bot) return runBotMode(*options);
    if (!options->headless) {
#if HAVE_SF_CLIENT
        if (auto result = runWindow(*options, argc, argv)) return *result;
#else
        std::fputs("sablefront: this build has no window; running headless\n", stderr);
#endif
    }
    return runHeadless(*options, argc, argv);
}
