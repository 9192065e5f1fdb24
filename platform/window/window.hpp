#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, resizable, high-DPI aware,
// with a fullscreen toggle. Works on a desktop, under Xvfb and with SDL's offscreen
// video driver. Events are pumped once per frame; window-level changes (quit, focus,
// size) come back as WindowEvents and device events go to DeviceInput.
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

namespace sf {

class DeviceInput;

struct WindowConfig {
    std::string title = "Sablefront";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks draw without showing a window
    bool vsync = true;
    bool gles = false;    // an OpenGL ES 3.0 context instead of 3.3 core (phones)
};

enum class WindowEventKind { Quit, FocusLost, FocusGained, Resized };

struct WindowEvent {
    WindowEventKind kind;
    glm::ivec2 drawableSize{0};  // for Resized
};

class Window {
public:
    // Opens the window and makes its GL context current; logs and returns null on failure.
    static std::unique_ptr<Window> open(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's queue: window events into `events` (cleared first), the rest to `devices`.
    void pumpEvents(std::vector<WindowEvent>& events, DeviceInput* devices);
    // Shows the frame drawn since the last swap.
    void swap();

    // Window size in screen coordinates, and the GL drawable in pixels (larger on high-DPI).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    // Switches between a desktop-sized fullscreen and the windowed size.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Captures the pointer for mouse look (relative mode) or releases it.
    void setPointerCaptured(bool on);
    SDL_Window* handle() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
};

} // namespace sf
