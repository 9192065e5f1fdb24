// Building a frame's UI and effect geometry again with the same content must not touch
// the heap: every buffer keeps its capacity from the frame before.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "platform/render/effect_mesher.hpp"
#include "platform/render/ui_builder.hpp"
#include "platform/render/ui_mesher.hpp"

#include "tests/support/allocation_counter.hpp"

namespace sf {
namespace {

// Fills the frame with the same content on every call, so a rebuild needs exactly the room the
// build before it needed. Both the UI lists and the effect lists are covered, because one growing
// list is enough to touch the heap.
void fill(FrameDescription& f, const SpriteAtlas& atlas) {
    f.clear();
    UiBuilder ui(f, {2520, 1080});
    UiRect r;
    r.sizeDelta = {300, 80};
    for (int i = 0; i < 10; ++i) {
        ui.image(r, {atlas.find("icons/weapon3"), glm::vec4{1.0f}, UiFill::Radial360, 0.1f * float(i)}, ui.root());
        ui.text(r, {"30 / 120\nReload", 32.0f, glm::vec4{1.0f}, HAlign::Center, VAlign::Middle}, ui.root());
    }
    UiButton b;
    b.label.text = "Next";
    ui.button(r, b, ui.root());
    for (int i = 0; i < 8; ++i) f.minimapIcons.push_back({0, float(i), float(i), glm::vec4{1.0f}, 20.0f});
    ui.minimap(r, {0, 0, 2, 0, 0, 8}, ui.root());
    for (int i = 0; i < 50; ++i) {
        f.particles.push_back({{float(i), 1, 5}, 0.3f, glm::vec4{1.0f}, 0, i % 2 == 0});
        f.decals.push_back({{float(i), 0, 5}, {0, 1, 0}, 0.1f, glm::vec4{1.0f}, 0});
    }
    f.tracers.push_back({{0, 1, 0}, {0, 1, 30}, glm::vec4{1.0f}, 0.02f});
}

TEST(SteadyFrame, RebuildingTheSameFrameAllocatesNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocation counting needs the plain allocator";
#endif
    Font font;
    ASSERT_TRUE(font.load());
    const SpriteAtlas atlas;
    UiMesher ui(atlas, font);
    EffectMesher effects(atlas);
    FrameDescription frame;
    auto build = [&] {
        fill(frame, atlas);
        ui.begin();
        for (const UiElement& e : frame.ui) ui.add(e, frame.minimapIcons);
        effects.build(frame);
    };
    build();  // the first frame sizes the buffers
    // A counter that was not hooked in would also report a difference of zero, so the test stops
    // here unless counting is shown to work.
    ASSERT_TRUE(test::counterCounts());
    // Read only after the font has loaded and the first build has run, since both may allocate.
    const long before = allocations.load();
    build();
    build();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(ui.vertices().size(), 300u);
    // Fifty particles and one tracer give 51 quads of six vertices, 306 in all, however the
    // particles split between the two lists. The fifty decals are not counted in either.
    EXPECT_EQ(effects.additive().size() + effects.blended().size(), 51u * 6u);
}

} // namespace
} // namespace sf
