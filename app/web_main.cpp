// Sablefront in the browser: the same game and client as the desktop window, with the
// frame loop as the page's animation-frame callback, an OpenGL ES 3.0 (WebGL 2) context,
// the content packed into the page's file system and the preference store on browser
// storage.
#include <chrono>
#include <memory>
#include <string>

#include <emscripten.h>

#include "app/game_modules.hpp"
#include "app/web_probe.hpp"
#include "platform/client/desktop_client.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "platform/services/app_services.hpp"
#include "platform/web/browser_page.hpp"

namespace {

struct WebGame {
    sf::Engine engine;
    std::unique_ptr<sf::DesktopClient> client;
    std::unique_ptr<sf::SqlitePreferenceStore> prefs;
    std::unique_ptr<sf::GameServices> services;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    bool stopped = false;

    static sf::EngineOptions engineOptions() {
        sf::EngineOptions eo;
        eo.contentDir = "/content";  // packed into the page's file system at build time
        eo.headless = false;
        return eo;
    }
    WebGame() : engine(engineOptions()) {}
};

WebGame* game = nullptr;

// The page opened with ?lockstep (by the browser test) runs no frame loop of its own: the
// test advances the game a given number of frames of kStepSeconds each (sf_step), drawing
// the last of them, so what it does is measured in game frames, however slowly the browser
// draws them.
EM_JS(int, sf_lockstep_asked, (), { return new URLSearchParams(location.search).has('lockstep') ? 1 : 0; });
constexpr float kStepSeconds = 1.0f / 30.0f;
bool lockstep = false;

void frameOf(float dt) {
    bool open = game->client->frame(dt);
    sf::web::frameShown();
    if (auto* app = game->engine.service<sf::AppServices>(); app != nullptr && app->quitRequested()) open = false;
    if (!open || game->engine.quitRequested()) {
        // A page cannot close itself: quitting stops the loop and leaves the last picture.
        if (!lockstep) emscripten_cancel_main_loop();
        game->stopped = true;
    }
}

void frame() {
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::chrono::duration<float>(now - game->last).count();
    game->last = now;
    frameOf(dt);
}

} // namespace

// For the page and its tests (app/web_probe.hpp): Module.ccall('sf_probe', 'string', ['string'], [json]).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sf_probe(const char* request) {
    static std::string answer;
    answer = game != nullptr && game->services ? sf::answerProbe(game->engine, *game->client, *game->prefs, request) : "null";
    return answer.c_str();
}

// With ?lockstep: runs `frames` frames now, drawing the last; returns how many ran (0 once
// the game stopped).
extern "C" EMSCRIPTEN_KEEPALIVE int sf_step(int frames) {
    if (!lockstep || game == nullptr || game->services == nullptr) return 0;
    int ran = 0;
    for (; ran < frames && !game->stopped; ++ran) {
        game->client->sceneRenderer().setDrawing(ran == frames - 1);
        frameOf(kStepSeconds);
    }
    game->client->sceneRenderer().setDrawing(true);
    return ran;
}

int main() {
    sf::registerGameComponents();
    sf::registerClientComponents();
    game = new WebGame();  // lives as long as the page
    sf::ClientOptions co;
    co.gles = true;
    co.settingsPath = std::string(sf::web::prefsFolder) + "/settings.json";
    std::string why;
    game->client = sf::DesktopClient::open(game->engine, co, &why);
    if (game->client == nullptr) {
        sf::log("sablefront: the game cannot draw in this browser (" + why + ")");
        return 1;
    }
    sf::SqliteStoreOptions store;
    store.checkpointOnThread = false;  // no threads here; the file system is memory
    store.checkpointFrames = 16;
    store.afterWrite = [] { sf::web::savePrefsFolder(); };
    game->prefs = std::make_unique<sf::SqlitePreferenceStore>(std::string(sf::web::prefsFolder) + "/prefs.db", store);
    game->services = std::make_unique<sf::GameServices>(game->engine, *game->prefs, false);
    if (!game->engine.loadScene(0)) return 1;
    game->engine.activatePendingScene();
    lockstep = sf_lockstep_asked() != 0;
    if (!lockstep) emscripten_set_main_loop(frame, 0, false);
    return 0;
}
