// A steady scene is drawn again and again without a heap allocation: the frame
// description, the UI walk, wrapped texts and the renderer's buffers keep their capacity.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "platform/client/environment.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/ui.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/window.hpp"
#include "test_components.hpp"

#include "tests/support/allocation_counter.hpp"

namespace sf {
namespace {

// Both looks: the flat one, and the lit one with its shadow pass and sky.
class SteadyRender : public ::testing::TestWithParam<bool> {};

TEST_P(SteadyRender, DrawingTheSameSceneAgainAllocatesNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocation counting needs the plain allocator";
#endif
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = Window::open({"steady", 320, 180, false, true, false});
    ASSERT_NE(window, nullptr);
    GlRenderer gl;
    ASSERT_TRUE(gl.init());
    registerClientComponents();
    Engine engine;
    ASSERT_TRUE(test::loadDrawScene(engine));
    // A text that wraps, so the wrapper's copy is part of the steady frame.
    engine.scene().find("UI/Label")->getComponent<Text>()->text = "HELLO THERE AND WELCOME";
    engine.frame(0.05f);
    for (Component* c : engine.allComponents())
        if (auto* env = dynamic_cast<Environment*>(c)) env->look = GetParam();
    SceneRenderer scene(gl);
    scene.setViewport({320, 180});
    for (int i = 0; i < 3; ++i) scene.render(engine);  // first frames grow the buffers

    ASSERT_TRUE(test::counterCounts());
    const long before = allocations.load();
    for (int i = 0; i < 10; ++i) scene.render(engine);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(scene.frame().particles.size(), 0u);
    EXPECT_EQ(scene.frame().ui.size(), 2u);  // the radial image and the wrapped label
    EXPECT_EQ(scene.frame().look.enabled, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Looks, SteadyRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Lit" : "Flat"; });

} // namespace
} // namespace sf
