/*
 * Checks how anchored UI rectangles become screen pixels, when a point counts as a hit, and what
 * the builder emits for a button. Rectangles are described with y up in a canvas 1080 units high,
 * while resolved screen rectangles have y down from the top-left. The canvas tests work on
 * rectangles directly; the builder tests go through a frame description and read back the elements
 * appended to it. The last screen rectangle the builder reports is then fed to the hit test, which
 * is how drawing and clicking stay in agreement.
 */
#include "platform/render/ui_canvas.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

// Anchors are fractions of the parent, the position moves the pivot away from the anchor, and the
// size is added to the span between the anchors. With equal anchors the size is therefore the
// whole size; with stretched ones a negative size leaves margins.
UiRect rect(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    UiRect r;
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

struct RectCase {
    const char* name;
    glm::vec2 screen;
    UiRect rect;
    glm::vec4 expected;  // screen pixels: x, y (top-left, y down), w, h
};

// Heights match, so a 21:9 screen gets a wider canvas (2520 reference pixels at 1080).
const RectCase rectCases[] = {
    {"centred box at 16:9", {1920, 1080}, rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}), {860, 490, 200, 100}},
    {"centred box at 21:9", {2520, 1080}, rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}), {1160, 490, 200, 100}},
    {"bottom-right corner at 16:9", {1920, 1080}, rect({1, 0}, {1, 0}, {1, 0}, {-20, 30}, {100, 50}), {1800, 1000, 100, 50}},
    {"bottom-right corner at 21:9", {2520, 1080}, rect({1, 0}, {1, 0}, {1, 0}, {-20, 30}, {100, 50}), {2400, 1000, 100, 50}},
    {"top-left at 720p scales by 2/3", {1280, 720}, rect({0, 1}, {0, 1}, {0, 1}, {30, -60}, {300, 150}), {20, 40, 200, 100}},
    {"top stretch keeps margins", {2560, 1080}, rect({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 80}), {20, 0, 2520, 80}},
    {"full stretch at 21:9 720p", {1680, 720}, rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {0, 0, 1680, 720}},
    {"pivot offsets the rect", {1920, 1080}, rect({0, 0}, {0, 0}, {0.25f, 0.75f}, {100, 100}, {40, 40}), {90, 970, 40, 40}},
};

// The 720-high case scales by 720 / 1080, so 30 units become 20 pixels and 300 become 200. In the
// pivot case the left edge is 100 - 0.25 * 40 = 90 and the top is 100 + 0.25 * 40 = 110 units up,
// which is 1080 - 110 = 970 pixels down.
TEST(UiCanvas, ResolvesRectsOnScreensFrom16By9To21By9) {
    for (const RectCase& c : rectCases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 r = UiCanvas(c.screen).screenRect(c.rect);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.expected[i], 1e-3f) << "component " << i;
    }
}

TEST(UiCanvas, ChildRectsResolveInsideTheirParent) {
    // At a height of 1080 the scale is 1, so the expected values below can be written in canvas
    // units.
    const UiCanvas canvas({2520, 1080});
    const glm::vec4 panel = UiCanvas::resolve(rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}), canvas.root());
    const glm::vec4 child = UiCanvas::resolve(rect({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}), panel);
    const glm::vec4 s = canvas.toScreen(child);
    // The panel's right edge is at 1260 + 300 = 1560; the child ends 10 units before it and is 50
    // wide, so it starts at 1500.
    EXPECT_NEAR(s.x, 1260 + 300 - 10 - 50, 1e-3f);
    EXPECT_NEAR(s.y, 540 - 200 + 10, 1e-3f);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that touch never both claim a point.
TEST(UiCanvas, HitTestNeedsTheInteractableFlagAndAPointInside) {
    const glm::vec4 r{100, 200, 50, 20};
    struct Case { glm::vec2 p; bool interactable; bool hit; };
    const Case cases[] = {
        {{125, 210}, true, true},   {{125, 210}, false, false},
        {{100, 200}, true, true},   {{150, 210}, true, false},  // right edge is outside
        {{125, 220}, true, false},  {{99.9f, 210}, true, false},
        {{125, 199.9f}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiCanvas::hitTest(r, c.p, c.interactable), c.hit) << c.p.x << "," << c.p.y << " interactable " << c.interactable;
    }
}

} // namespace
} // namespace sf

#include "platform/render/ui_builder.hpp"

namespace sf {
namespace {

TEST(UiBuilder, ButtonsTintByStateAndCarryTheirLabelOverTheImage) {
    FrameDescription frame;
    UiBuilder ui(frame, {2520, 1080});
    UiRect rect;
    rect.anchorMin = rect.anchorMax = {1.0f, 0.0f};
    rect.pivot = {1.0f, 0.0f};
    rect.sizeDelta = {300, 100};
    UiButton b;
    b.image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    b.label.text = "Next";
    struct Case { bool pressed, interactable; glm::vec4 color; };
    const Case cases[] = {{false, true, b.image.color}, {true, true, b.pressedTint}, {true, false, b.disabledTint}};
    for (const Case& c : cases) {
        // Emptied for each case so that indices 0 and 1 are this button's image and label.
        frame.ui.clear();
        b.pressed = c.pressed;
        b.interactable = c.interactable;
        ui.button(rect, b, ui.root());
        ASSERT_EQ(frame.ui.size(), 2u);
        EXPECT_EQ(frame.ui[0].image.color, c.color);
        EXPECT_EQ(frame.ui[1].kind, UiKind::Text);
        EXPECT_EQ(frame.ui[1].screenRect, frame.ui[0].screenRect);
        EXPECT_EQ(ui.lastScreenRect(), (glm::vec4{2220, 980, 300, 100}));
        // The point lies inside the button in each case, so only the interactable flag decides the
        // result.
        EXPECT_EQ(UiCanvas::hitTest(ui.lastScreenRect(), {2300, 1000}, c.interactable), c.interactable);
    }

    // Immediate-mode buttons take screen pixels as they are, label sizes included.
    frame.ui.clear();
    b.pressed = false;
    b.interactable = true;
    b.label.size = 14.0f;
    ui.screenButton({240, 1080 - 40, 100, 25}, b);
    ASSERT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.ui[0].screenRect, (glm::vec4{240, 1040, 100, 25}));
    EXPECT_EQ(frame.ui[1].screenRect, frame.ui[0].screenRect);
    // The drawn height is the product of size and scale, so the product is what has to equal the
    // 14 pixels asked for.
    EXPECT_FLOAT_EQ(frame.ui[1].text.size * frame.ui[1].textScale, 14.0f);
}

} // namespace
} // namespace sf
