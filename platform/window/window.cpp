/*
 * Opens an SDL window with an OpenGL context and sorts SDL's event queue. open builds the parts in
 * a fixed order and returns a finished Window or null; the destructor takes them down in reverse.
 * pumpEvents hands quit, focus and size changes to the caller, acts on the fullscreen keys itself
 * and passes events of other types to DeviceInput, which may be null. fullscreen_ is shared by
 * open, the toggle keys and setFullscreen.
 */
#include "platform/window/window.hpp"

#include "platform/core/log.hpp"
#include "platform/window/device_input.hpp"

namespace sf {
namespace {
// SDL counts starts per subsystem, so the start and the quit must use this same mask. Sensors stay
// out of it because open can go on without them.
constexpr Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
} // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config) {
    // Touches must not arrive twice (once as synthetic mouse events).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(subsystems) != 0) {
        log(std::string("window: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // Gyro aim's sensors: a machine without any still plays.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) log(std::string("window: no sensors: ") + SDL_GetError());
    // SDL reads the GL attributes when it creates the window and context, so all of them must be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    if (w->window_ == nullptr) {
        log(std::string("window: cannot open a window: ") + SDL_GetError());
        if (SDL_WasInit(SDL_INIT_SENSOR) != 0) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        log(std::string(config.gles ? "window: no OpenGL ES 3.0 context: " : "window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;  // the destructor closes the window and SDL
    }
    // The swap interval applies to the current context, so this has to come before it is set.
    SDL_GL_MakeCurrent(w->window_, w->context_);
#ifndef __EMSCRIPTEN__  // the browser paces frames by its animation-frame callback
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
#endif
    // Goes through setFullscreen so that fullscreen_ matches the window; if the switch fails, the
    // window is still returned, windowed.
    if (config.fullscreen) w->setFullscreen(true);
    return w;
}

// The context goes before its window. The null checks let a partly built Window be destroyed, as
// when open gets no context.
Window::~Window() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (SDL_WasInit(SDL_INIT_SENSOR) != 0) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(subsystems);  // counted, so other users of SDL keep theirs
}

void Window::pumpEvents(std::vector<WindowEvent>& events, DeviceInput* devices) {
    events.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            events.push_back({WindowEventKind::Quit});
        } else if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) {
            // The device going to sleep or another app coming up: like a lost focus (a level
            // already paused stays paused).
            if (devices != nullptr) devices->releaseAll();
            events.push_back({WindowEventKind::FocusLost});
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_HIDDEN:     // a phone's browser tab put away, a minimised window
                // Held keys would stay down forever: their key-up goes to another window.
                if (devices != nullptr) devices->releaseAll();
                events.push_back({WindowEventKind::FocusLost});
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: events.push_back({WindowEventKind::FocusGained}); break;
            // Both sizes go to the devices, since they differ on high-DPI screens: a 1280x720
            // window at double scale draws 2560x1440 pixels.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (devices != nullptr) devices->setScreenSize(glm::vec2(size()), glm::vec2(drawableSize()));
                events.push_back({WindowEventKind::Resized, drawableSize()});
                break;
            default: break;
            }
        } else {
            // SDL_Event is a union, so the type is tested before e.key is read. Repeats are
            // skipped, or holding F11 would flip the mode again and again. The key press that
            // toggles is not forwarded, but its key-up still reaches the devices.
            const bool toggle = e.type == SDL_KEYDOWN && !e.key.repeat &&
                                (e.key.keysym.sym == SDLK_F11 ||
                                 (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0));
            if (toggle) setFullscreen(!fullscreen_);
            else if (devices != nullptr) devices->handleEvent(e);
        }
    }
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::size() const {
    glm::ivec2 s{0};
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s{0};
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

void Window::setFullscreen(bool on) {
    // fullscreen_ changes only on success, so after a failed switch the next toggle tries the same
    // direction again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    else log(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
}

void Window::setPointerCaptured(bool on) {
    // Relative mode belongs to SDL as a whole, which is why no window is passed.
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

} // namespace sf
