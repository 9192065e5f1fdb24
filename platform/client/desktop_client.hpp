#pragma once
// Windowed play: the window, the GL renderer, the input devices and the UI pointers
// around an engine, and the frame loop on real time. Each frame: pump events (pointers
// go to the UI first, the rest to the devices), write the devices' axes, run the
// engine's frame (which draws through the SceneRenderer), take a screenshot or print
// stats when asked, swap. The mouse is captured for look once a level is played and a
// key, a pad button or a click into the view says so (until then the pointer clicks the
// menus and the HUD), and let go when the clock stops (pause, level end) or focus goes.
// Outside play the arrow keys and the dpad move a selection between buttons. F12 writes
// the frame as a PNG. The stats lines name the buttons a click at their centre presses,
// so a player driving the window from outside can find them.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/client/captions.hpp"
#include "platform/client/pointer_router.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/client/ui_navigator.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/device_input.hpp"
#include "platform/window/window.hpp"

namespace sf {

class Engine;

// The loop's clock, in seconds: the steady clock and a real sleep unless a test gives its own.
struct FrameClock {
    virtual ~FrameClock() = default;
    virtual double now() = 0;
    virtual void sleepFor(double seconds) = 0;
};

struct ClientOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool gles = false;                   // OpenGL ES 3.0 and GLSL ES shaders (the browser)
    bool hidden = false;                 // draw without showing the window (tests)
    long long frames = -1;               // stop after this many frames; -1 runs until quit
    std::string screenshot;              // PNG written after frame `screenshotFrame`
    long long screenshotFrame = -1;      // -1: the last frame of --frames, else frame 60
    std::string screenshotDir = ".";     // where F12 writes a PNG of the frame
    std::ostream* statsOut = nullptr;    // one JSON line per frame when set
    std::function<void(std::ostream&)> statsMore; // writes more fields (",\"name\":value") into each line
    std::string settingsPath = InputSettings::defaultPath();
    FrameClock* clock = nullptr;         // the loop's clock (frame cap and frame time); null: the steady clock
};

class DesktopClient {
public:
    // Opens the window and the renderer for `engine`; returns null when no window or GL
    // context can be had (no display), with the reason in `why` when given.
    static std::unique_ptr<DesktopClient> open(Engine& engine, const ClientOptions& options,
                                               std::string* why = nullptr);
    ~DesktopClient();
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;

    // Runs frames until the window closes, the engine quits, `quit` says so, or the frame
    // count is reached. Returns 0, or 1 when a screenshot could not be written.
    int run(const std::function<bool()>& quit = {});
    // One frame of `dt` seconds of real time; false when the window asked to close.
    bool frame(float dt);

    // The parts of the client, for tests and tools.
    Window& window() { return *window_; }
    GlRenderer& renderer() { return renderer_; }
    SceneRenderer& sceneRenderer() { return *scene_; }
    DeviceInput& devices() { return *devices_; }
    PointerRouter& pointers() { return router_; }
    UiNavigator& navigator() { return navigator_; }

private:
    DesktopClient(Engine& engine, const ClientOptions& options, std::unique_ptr<Window> window);
    static int eventFilter(void* self, SDL_Event* e);
    bool filter(const SDL_Event& e);  // false drops the event before the devices see it
    void resize();
    void updateCapture();
    void writeButtons(std::ostream& out);
    bool inPlay();

    Engine& engine_;
    ClientOptions options_;
    std::unique_ptr<Window> window_;
    GlRenderer renderer_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<DeviceInput> devices_;
    Captions captions_;
    PointerRouter router_;
    UiNavigator navigator_;
    UiLayout layout_;
    std::vector<WindowEvent> events_;
    long long frameNumber_ = 0;
    bool playing_ = false;   // a level with its clock running, as of the last frame
    bool captured_ = false;
    bool lookWanted_ = false;  // a key, pad button or click into the view since play last stopped
    bool focused_ = true;
    bool screenshotFailed_ = false;
    bool shotWanted_ = false;  // F12 went down: the next frame is written as a PNG
    std::string shotPath_;     // the PNG this frame wrote, for the stats line
    std::vector<std::pair<Button*, glm::vec4>> shown_;  // buttons laid out this frame (stats)
};

} // namespace sf
