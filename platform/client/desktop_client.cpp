#include "platform/client/desktop_client.hpp"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "platform/client/level_pause.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/ui.hpp"

#include <nlohmann/json.hpp>

namespace sf {

namespace {

// Why there is no screen to show a window on, or empty when there may be one. SDL would
// otherwise settle for its offscreen driver and play where nobody can see it.
std::string missingDisplay() {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) return {};  // asked for by name
#if defined(__linux__) && !defined(__ANDROID__)
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr)
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
    return {};
}

} // namespace

std::unique_ptr<DesktopClient> DesktopClient::open(Engine& engine, const ClientOptions& options, std::string* why) {
    std::string reason = missingDisplay();
    std::unique_ptr<Window> window;
    if (reason.empty()) {
        WindowConfig config;
        config.width = options.width;
        config.height = options.height;
        config.fullscreen = options.fullscreen;
        config.hidden = options.hidden;
        config.gles = options.gles;
        // The window's own log lines become the one reason given to the caller.
        ScopedLogCapture quiet;
        window = Window::open(config);
        if (window == nullptr) reason = quiet.lines().empty() ? "the window did not open" : quiet.lines().back();
    }
    if (window == nullptr) {
        if (why != nullptr) *why = reason;
        return nullptr;
    }
    std::unique_ptr<DesktopClient> client(new DesktopClient(engine, options, std::move(window)));
    RendererSettings rendering;
    rendering.surfaceCache = SurfaceTextures::defaultCachePath();
    if (options.gles) rendering.glsl = GlslTarget::Es300;
    if (!client->renderer_.init(rendering)) {
        if (why != nullptr) *why = "the renderer could not start";
        return nullptr;
    }
    return client;
}

DesktopClient::DesktopClient(Engine& engine, const ClientOptions& options, std::unique_ptr<Window> window)
    : engine_(engine), options_(options), window_(std::move(window)), captions_(engine), router_(engine), navigator_(engine) {
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    std::vector<std::string> damaged;
    devices_ = std::make_unique<DeviceInput>(engine.input(), InputSettings::load(options.settingsPath, &damaged),
                                             options.settingsPath);
    if (!damaged.empty()) {
        // The player hears of it once: the file is written again with the defaults in place.
        devices_->setSettingsNotice(std::move(damaged));
        if (!options.settingsPath.empty()) devices_->settings().save(options.settingsPath);
    }
    engine_.addModule(scene_.get());
    // The settings screen and the player's look settings work the devices' settings.
    engine_.provide<DeviceInput>(devices_.get());
    engine_.provide<PlaySettings>(devices_->playSettings());
    // The captions hear every sound started and are drawn over the HUD.
    engine_.provide<SoundObserver>(&captions_);
    scene_->setCaptions(&captions_);
    // Without a touch screen the controls wait for the first touch or uncaptured click.
    if (SDL_GetNumTouchDevices() == 0) devices_->touch().setVisible(false);
    resize();
    SDL_SetEventFilter(&DesktopClient::eventFilter, this);
}

DesktopClient::~DesktopClient() {
    SDL_SetEventFilter(nullptr, nullptr);
    engine_.removeModule(scene_.get());
    engine_.provide<DeviceInput>(nullptr);
    engine_.provide<PlaySettings>(nullptr);
    engine_.provide<SoundObserver>(nullptr);
    window_->setPointerCaptured(false);
}

int DesktopClient::eventFilter(void* self, SDL_Event* e) { return static_cast<DesktopClient*>(self)->filter(*e) ? 1 : 0; }

bool DesktopClient::filter(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3) {
        if (!e.key.repeat) scene_->setShowStats(!scene_->showStats());
        return false;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12) {
        if (!e.key.repeat) shotWanted_ = true;
        return false;
    }
    // A key or a pad hands the mouse to look once a level plays; until then menus and
    // the HUD's buttons stay clickable with the pointer.
    if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_CONTROLLERBUTTONDOWN) lookWanted_ = true;
    if (e.type == SDL_KEYDOWN && !playing_ && !devices_->capturing()) {
        // Arrow keys walk the menus' buttons; Enter and Space come back as Submit and Jump.
        // While the controls panel waits for a key to bind, the arrows are keys like any other.
        const SDL_Keycode k = e.key.keysym.sym;
        const glm::vec2 dir = k == SDLK_UP ? glm::vec2{0, -1} : k == SDLK_DOWN ? glm::vec2{0, 1}
                              : k == SDLK_LEFT ? glm::vec2{-1, 0} : k == SDLK_RIGHT ? glm::vec2{1, 0} : glm::vec2{0};
        if (dir != glm::vec2{0}) {
            navigator_.move(dir);
            return false;
        }
    }
    const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                         e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    if (!pointer) return true;
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) navigator_.hide();
    if (router_.handleEvent(e)) return false;
    // A click into the view of a level played with the mouse takes the mouse for look; the
    // click itself fires nothing. With touch controls shown the mouse works them instead.
    if (playing_ && !captured_ && e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID &&
        !devices_->touch().visible()) {
        lookWanted_ = true;
        return false;
    }
    // Outside play the touch controls are not shown, so their pointers go nowhere.
    return playing_;
}

void DesktopClient::resize() {
    const glm::vec2 size(window_->size()), drawable(window_->drawableSize());
    devices_->setScreenSize(size, drawable);
    router_.setScreenSize(size, drawable);
    scene_->setViewport(window_->drawableSize());
    navigator_.setScreenSize(drawable);
    engine_.screenWidth = drawable.x;
    engine_.screenHeight = drawable.y;
}

bool DesktopClient::inPlay() {
    // A screen over the whole view (the instructions, say) is worked like a menu: pointer
    // and keys on its buttons, the touch controls out of the way.
    return engine_.time().timeScale > 0 && engine_.findWithTag("Player") != nullptr &&
           !layout_.screenCovered(engine_, glm::vec2(window_->drawableSize()));
}

void DesktopClient::updateCapture() {
    // Keys or a pad hide the touch controls; after a key, a pad button or a click into the
    // view the mouse looks and fires.
    const bool want = playing_ && focused_ && lookWanted_ && !devices_->touch().visible();
    if (want == captured_) return;
    captured_ = want;
    window_->setPointerCaptured(want);
    devices_->setPointerCaptured(want);
    router_.setMouseCaptured(want);
    if (!want) router_.cancel();
}

bool DesktopClient::frame(float dt) {
    window_->pumpEvents(events_, devices_.get());
    bool open = true;
    for (const WindowEvent& ev : events_) {
        switch (ev.kind) {
        case WindowEventKind::Quit: open = false; break;
        case WindowEventKind::FocusLost:
            focused_ = false;
            router_.cancel();
            LevelPause::onFocusLost(engine_);
            break;
        case WindowEventKind::FocusGained: focused_ = true; break;
        case WindowEventKind::Resized: resize(); break;
        }
    }
    devices_->endFrame(dt);
    // A level may take its touch controls away for a while (the kill camera hides the object
    // tagged "TouchControls").
    const GameObject* overlay = engine_.findWithTag("TouchControls");
    const bool overlayShown = !overlay || overlay->activeInHierarchy();
    scene_->setTouchControls(&devices_->touch(), playing_ && overlayShown && devices_->touch().visible());
    scene_->setHighlight(playing_ ? std::nullopt : navigator_.highlight());
    engine_.frame(dt);
    if (engine_.input().pressed(inputs::pause)) LevelPause::onPauseInput(engine_);
    else if (!playing_) navigator_.update();
    ++frameNumber_;

    const long long shotAt = options_.screenshotFrame >= 0 ? options_.screenshotFrame
                             : options_.frames > 0        ? options_.frames
                                                          : 60;
    if (!options_.screenshot.empty() && frameNumber_ == shotAt && !renderer_.saveScreenshot(options_.screenshot))
        screenshotFailed_ = true;
    shotPath_.clear();
    if (shotWanted_) {
        shotWanted_ = false;
        const std::string path = (std::filesystem::path(options_.screenshotDir) /
                                  ("sablefront-" + std::to_string(frameNumber_) + ".png")).string();
        if (renderer_.saveScreenshot(path)) shotPath_ = path;
        else log("screenshot: " + path + " cannot be written");
    }
    if (options_.statsOut != nullptr) {
        const FrameStats& s = renderer_.stats();
        std::ostream& out = *options_.statsOut;
        out << "{\"frame\":" << frameNumber_ << ",\"frameMs\":" << s.frameMs << ",\"drawCalls\":" << s.drawCalls
            << ",\"triangles\":" << s.triangles;
        if (!shotPath_.empty()) out << ",\"shot\":" << nlohmann::json(shotPath_).dump();
        writeButtons(out);
        if (options_.statsMore) options_.statsMore(out);
        // Each line as it is made: a watcher reads them while the game runs.
        out << "}\n" << std::flush;
    }
    window_->swap();
    const bool wasPlaying = playing_;
    playing_ = inPlay();
    // Leaving play (pause, level end) lets go of every control: a finger on a touch
    // control, for one, lifts over a screen that no longer routes it to the controls.
    if (wasPlaying && !playing_) {
        devices_->releaseAll();
        lookWanted_ = false;
    }
    updateCapture();
    return open;
}

namespace {
// Every shown, interactable button with its screen rect.
struct ButtonCollector : UiVisitor {
    std::vector<std::pair<Button*, glm::vec4>>& out;
    explicit ButtonCollector(std::vector<std::pair<Button*, glm::vec4>>& o) : out(o) {}
    void visit(GameObject& object, const UiNode& node) override {
        if (auto* b = object.getComponent<Button>(); b != nullptr && b->interactable && b->enabled())
            out.emplace_back(b, node.screenRect);
    }
};
} // namespace

// ,"buttons":{"Menu/PlayButton":[x,y],...}: the window point (screen coordinates, as the
// pointer goes) at the centre of each button a click there would press.
void DesktopClient::writeButtons(std::ostream& out) {
    shown_.clear();
    ButtonCollector collect(shown_);
    const glm::vec2 drawable(window_->drawableSize()), size(window_->size());
    layout_.walk(engine_, drawable, collect);
    const glm::vec2 toWindow = size / glm::max(drawable, glm::vec2(1.0f));
    out << ",\"buttons\":{";
    bool first = true;
    for (const auto& [button, r] : shown_) {
        const glm::vec2 centre{r.x + 0.5f * r.z, r.y + 0.5f * r.w};
        if (router_.buttonAt(centre) != button) continue;
        const glm::vec2 at = centre * toWindow;
        out << (first ? "" : ",") << nlohmann::json(button->gameObject().path()).dump() << ":["
            << static_cast<int>(at.x) << ',' << static_cast<int>(at.y) << ']';
        first = false;
    }
    out << '}';
}

namespace {
struct SteadyClock : FrameClock {
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleepFor(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
};
} // namespace

int DesktopClient::run(const std::function<bool()>& quit) {
    SteadyClock steady;
    FrameClock& clock = options_.clock != nullptr ? *options_.clock : steady;
    double last = clock.now(), deadline = last;
    float dt = 1.0f / 60.0f;
    playing_ = inPlay();
    while (options_.frames < 0 || frameNumber_ < options_.frames) {
        if (!frame(dt)) break;
        if (engine_.quitRequested() || (quit && quit())) break;
        // The frame cap waits out the rest of the frame's share of a second, which saves
        // the battery what the screen could not show anyway.
        // Frames start on a grid of the cap's period, so the time spent around the sleep
        // does not add up; a frame that ran late starts the grid again.
        const int cap = devices_->settings().play.frameCap;
        if (cap > 0) {
            deadline += 1.0 / cap;
            const double at = clock.now();
            if (at < deadline) clock.sleepFor(deadline - at);
            else deadline = at;
        }
        const double now = clock.now();
        dt = static_cast<float>(now - last);
        last = now;
    }
    if (options_.statsOut != nullptr) options_.statsOut->flush();
    return screenshotFailed_ ? 1 : 0;
}

} // namespace sf
