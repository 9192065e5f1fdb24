/*
 * Checks the triangles produced for filled images, text and minimaps by measuring them instead of
 * comparing vertex lists. Each test calls begin, adds one or more elements and then reads the
 * mesher's vertices, three to a triangle, through the area and bounds helpers. Begin has to come
 * before each new measurement because added geometry accumulates in the same list. A separate test
 * covers a font that fails to load, which must leave text empty instead of failing later.
 */
#include "platform/render/ui_mesher.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"

namespace sf {
namespace {

// The font is shared by the whole suite so it is loaded once, while the atlas and mesher are new
// for each test. The atlas must stay declared before the mesher that is built from it.
struct UiMesherTest : ::testing::Test {
    static void SetUpTestSuite() { font.load(); }
    static Font font;
    SpriteAtlas atlas;
    UiMesher mesher{atlas, font};
    std::vector<MinimapIcon> icons;

    // Total area of the triangles, and their bounds.
    float area() const {
        float a = 0.0f;
        const auto& v = mesher.vertices();
        for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
            // Half the absolute cross product of two edges is the triangle's area, whichever way
            // it winds. Overlapping triangles count twice, so a fill that covers itself shows up
            // as too large an area.
            const glm::vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
            a += 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
        }
        return a;
    }
    // Returns the smallest x and y followed by the largest x and y, not a width and height. With
    // no vertices the starting values come back inverted, so callers need geometry first.
    glm::vec4 bounds() const {
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (const UiVertex& v : mesher.vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return {lo, hi};
    }
};
Font UiMesherTest::font;

TEST_F(UiMesherTest, RadialFillCoversTheSweptPartOfTheRectClockwiseFromTop) {
    // Expected areas are the exact swept regions (angle sweep clipped to the rect).
    struct Case { glm::vec4 rect; float amount; float area; };
    // An amount of 0.6 sweeps 216 degrees: half the square, 5000, plus a triangle 36 degrees past
    // the bottom, 0.5 * 50 * 50 * tan 36 = 908.18. In the wide rectangle 0.3 passes the lower
    // right corner, so the shape needs that corner as an extra point. An amount of 1.5 counts as
    // full.
    const Case cases[] = {
        {{0, 0, 100, 100}, 0.0f, 0.0f},        {{0, 0, 100, 100}, 0.125f, 1250.0f},
        {{0, 0, 100, 100}, 0.25f, 2500.0f},    {{0, 0, 100, 100}, 0.6f, 5908.18f},
        {{0, 0, 100, 100}, 1.0f, 10000.0f},    {{0, 0, 100, 100}, 1.5f, 10000.0f},
        {{10, 20, 300, 60}, 0.3f, 7615.04f},   {{10, 20, 300, 60}, 0.75f, 13500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " rect w " << c.rect.z);
        mesher.begin();
        mesher.addImage(c.rect, UiImage{0, glm::vec4{1.0f}, UiFill::Radial360, c.amount});
        EXPECT_NEAR(area(), c.area, 0.5f);
    }
    // A quarter starts at the top centre and stays in the top-right quadrant.
    mesher.begin();
    mesher.addImage({0, 0, 100, 100}, UiImage{0, glm::vec4{1.0f}, UiFill::Radial360, 0.25f});
    const glm::vec4 b = bounds();
    EXPECT_NEAR(b.x, 50.0f, 1e-3f);
    EXPECT_NEAR(b.y, 0.0f, 1e-3f);
    EXPECT_NEAR(b.z, 100.0f, 1e-3f);
    EXPECT_NEAR(b.w, 50.0f, 1e-3f);
}

// A quarter of 200 is 50, so the right edge moves to 10 + 50 = 60. The texture range is cut by the
// same share, which crops the sprite where scaling would squash it.
TEST_F(UiMesherTest, HorizontalFillShortensTheRectAndItsUvs) {
    mesher.begin();
    mesher.addImage({10, 10, 200, 20}, UiImage{0, glm::vec4{1.0f}, UiFill::Horizontal, 0.25f});
    EXPECT_NEAR(area(), 50.0f * 20.0f, 1e-3f);
    EXPECT_NEAR(bounds().z, 60.0f, 1e-3f);
    const glm::vec4 uv = atlas.uv(0);
    float maxU = 0.0f;
    for (const UiVertex& v : mesher.vertices()) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, uv.x + (uv.z - uv.x) * 0.25f, 1e-6f);
}

TEST_F(UiMesherTest, TextIsAlignedInItsRectAndBreaksLines) {
    ASSERT_TRUE(font.loaded());
    const glm::vec4 box{100, 100, 400, 200};
    struct Case { HAlign h; VAlign v; };
    const Case cases[] = {{HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom}};
    for (const Case& c : cases) {
        mesher.begin();
        mesher.addText(box, "Ammo 30", 40.0f, glm::vec4{1.0f}, c.h, c.v);
        // Without glyphs the bounds would be the inverted starting values and the margins below
        // would mean nothing.
        ASSERT_FALSE(mesher.vertices().empty());
        const glm::vec4 b = bounds();
        // All four margins are positive inside the box. They are measured to the glyph quads, so
        // the limits below leave some room for the space a font keeps around its letters.
        const float left = b.x - box.x, right = box.x + box.z - b.z, top = b.y - box.y, bottom = box.y + box.w - b.w;
        SCOPED_TRACE(testing::Message() << "margins l " << left << " r " << right << " t " << top << " b " << bottom);
        EXPECT_GE(left, 0.0f);
        EXPECT_GE(right, 0.0f);
        if (c.h == HAlign::Left) { EXPECT_LT(left, 5.0f); }
        if (c.h == HAlign::Center) { EXPECT_NEAR(left, right, 4.0f); }
        if (c.h == HAlign::Right) { EXPECT_LT(right, 5.0f); }
        if (c.v == VAlign::Top) { EXPECT_LT(top, 12.0f); }
        if (c.v == VAlign::Bottom) { EXPECT_LT(bottom, 14.0f); }
        if (c.v == VAlign::Middle) { EXPECT_NEAR(top, bottom, 8.0f); }
    }
    mesher.begin();
    mesher.addText(box, "A", 40.0f, glm::vec4{1.0f}, HAlign::Left, VAlign::Top);
    const float oneLine = bounds().w;
    mesher.begin();
    mesher.addText(box, "A\nA", 40.0f, glm::vec4{1.0f}, HAlign::Left, VAlign::Top);
    // Both lines hold the same letter, so its own shape cancels out and the bottoms differ by one
    // line height.
    EXPECT_NEAR(bounds().w - oneLine, font.lineHeight(40.0f), 0.5f);
    // Two letters of six vertices each: the line break itself adds no quad.
    EXPECT_EQ(mesher.vertices().size(), 12u);
}

TEST(Font, AMissingFontFileLogsOnceAndDrawsNoText) {
    ScopedLogCapture capture;
    Font missing;
    EXPECT_FALSE(missing.load("no-such-font.ttf"));
    // Counted before the layout call, so the single line comes from the failed load.
    EXPECT_EQ(capture.lines().size(), 1u);
    std::vector<GlyphQuad> quads;
    missing.layout("Ammo", 32.0f, {0, 0, 100, 40}, HAlign::Left, VAlign::Top, quads);
    EXPECT_TRUE(quads.empty());
}

TEST_F(UiMesherTest, MinimapPlacesIconsAroundTheCentreAndDropsThoseOutside) {
    icons = {{0, 10.0f, 0.0f, glm::vec4{1.0f}, 10.0f},   // 10 m east
             {0, 0.0f, 20.0f, glm::vec4{1.0f}, 10.0f},   // 20 m north
             {0, 500.0f, 0.0f, glm::vec4{1.0f}, 10.0f}}; // far off the map
    UiElement e;
    e.kind = UiKind::Minimap;
    e.screenRect = {0, 0, 200, 200};
    // The map is centred on the origin at 2 pixels per metre with heading 0, and the last two
    // numbers select three icons from index 0. The east icon lands at 100 + 10 * 2 = 120 across,
    // the north one at 100 - 20 * 2 = 60 down, and the third would be 1000 pixels out.
    e.minimap = {0.0f, 0.0f, 2.0f, 0.0f, 0, 3};
    mesher.begin();
    mesher.add(e, icons);
    ASSERT_EQ(mesher.vertices().size(), 12u);  // two icons, two triangles each
    // Relies on icons being emitted in list order with six vertices each, and reads whatever the
    // mesher holds at the time of the call.
    auto centreOf = [&](std::size_t icon) {
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (std::size_t i = icon * 6; i < icon * 6 + 6; ++i) {
            lo = glm::min(lo, mesher.vertices()[i].position);
            hi = glm::max(hi, mesher.vertices()[i].position);
        }
        return (lo + hi) * 0.5f;
    };
    EXPECT_NEAR(centreOf(0).x, 120.0f, 1e-3f);
    EXPECT_NEAR(centreOf(0).y, 100.0f, 1e-3f);
    EXPECT_NEAR(centreOf(1).x, 100.0f, 1e-3f);
    EXPECT_NEAR(centreOf(1).y, 60.0f, 1e-3f);

    // Facing east turns the east icon to the top.
    e.minimap.headingDegrees = 90.0f;
    // Starting afresh matters here: otherwise the first six vertices would still be those of the
    // unrotated map.
    mesher.begin();
    mesher.add(e, icons);
    EXPECT_NEAR(centreOf(0).x, 100.0f, 1e-3f);
    EXPECT_NEAR(centreOf(0).y, 80.0f, 1e-3f);
}

} // namespace
} // namespace sf
