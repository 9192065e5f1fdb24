#pragma once
// A hidden window with an initialised GL renderer in it, for the tests and benchmarks that
// draw. Without a display it opens through SDL's offscreen driver. A program keeps one for
// its whole run (a function-local static), so the context outlives every scene drawn in it.
#include <cstdlib>
#include <memory>

#include "platform/render/gl_renderer.hpp"
#include "platform/window/window.hpp"

namespace sf::test {

struct HiddenRenderer {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;  // null when the window or the renderer failed

    // The generated surfaces come from the usual cache unless `settings` says otherwise.
    static HiddenRenderer open(const char* title, int width, int height, RendererSettings settings = cachedSurfaces()) {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        HiddenRenderer r;
        r.window = Window::open({title, width, height, false, true, false});
        if (!r.window) return r;
        r.renderer = std::make_unique<GlRenderer>();
        if (!r.renderer->init(settings)) r.renderer.reset();
        return r;
    }
    static RendererSettings cachedSurfaces() {
        RendererSettings settings;
        settings.surfaceCache = SurfaceTextures::defaultCachePath();
        return settings;
    }
};

} // namespace sf::test
