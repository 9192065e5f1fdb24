/*
 * Opens a real window and checks its OpenGL context, then sends a key press and a focus loss
 * through SDL's queue and the window's event pump. Key state reaches Input through DeviceInput,
 * while the focus loss is also reported in the events list. Input has to be sampled after a pump
 * before held() reflects it.
 */
#include "platform/window/window.hpp"

#include <cstdlib>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/window/device_input.hpp"
#include "tests/platform/window/sdl_events.hpp"

namespace sf {
namespace {

TEST(Window, OpensACoreContextAndReportsFocusLossAfterLettingGoOfInput) {
    // The final 0 keeps a video driver already set in the environment; otherwise a machine without
    // DISPLAY uses SDL's offscreen driver.
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = Window::open({"window test", 320, 200, false, true, false});
    ASSERT_NE(window, nullptr);
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_compatibility"));
    EXPECT_EQ(window->drawableSize().x > 0, true);

    Input input;
    DeviceInput devices(input, InputSettings::defaults());
    std::vector<WindowEvent> events;
    SDL_Event e = test::key(SDLK_r, true);
    SDL_PushEvent(&e);
    window->pumpEvents(events, &devices);
    input.sample();
    ASSERT_TRUE(input.held(inputs::reload));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(window->handle());
    SDL_PushEvent(&focus);
    window->pumpEvents(events, &devices);
    input.sample();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, WindowEventKind::FocusLost);
    EXPECT_FALSE(input.held(inputs::reload));  // its key-up will never come
}

} // namespace
} // namespace sf
