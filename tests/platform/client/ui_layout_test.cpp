// Where widgets land on screens of different shapes, and how a scaled widget grows.
#include "platform/client/ui_layout.hpp"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/client/register.hpp"
#include "test_components.hpp"

namespace sf {
namespace {

struct Recorder : UiVisitor {
    std::map<std::string, UiNode> nodes;
    void visit(GameObject& o, const UiNode& n) override { nodes[o.name] = n; }
};

struct RectCase {
    glm::vec2 screen;
    const char* object;
    glm::vec4 rect;
    float textScale;
};

TEST(UiLayout, RectsFollowAnchorsAtSixteenByNineAndTwentyOneByNine) {
    test::registerTestComponents();
    Engine engine;
    ASSERT_TRUE(engine.loadSceneFile(test::fixture("ui.json")));
    engine.activatePendingScene();
    // The canvas is 1080 units tall; at 21:9 it is 2520 wide, so right-anchored widgets
    // move out with the edge and stretched ones widen.
    const RectCase cases[] = {
        {{1920, 1080}, "TopRight", {1620, 100, 200, 100}, 1.0f},
        {{2520, 1080}, "TopRight", {2220, 100, 200, 100}, 1.0f},
        {{1280, 720}, "TopRight", {1080, 200.0f / 3, 400.0f / 3, 200.0f / 3}, 2.0f / 3},
        {{1680, 720}, "TopRight", {1480, 200.0f / 3, 400.0f / 3, 200.0f / 3}, 2.0f / 3},
        {{1920, 1080}, "Stretch", {100, 1030, 1720, 50}, 1.0f},
        {{2520, 1080}, "Stretch", {100, 1030, 2320, 50}, 1.0f},
        // Scale 1.5 about the centre pivot, and the child scaled with it.
        {{1920, 1080}, "Pulse", {810, 465, 300, 150}, 1.5f},
        {{2520, 1080}, "Pulse", {1110, 465, 300, 150}, 1.5f},
        {{1920, 1080}, "Inner", {810, 465, 150, 150}, 1.5f},
    };
    UiLayout layout;
    for (const RectCase& c : cases) {
        Recorder r;
        layout.walk(engine, c.screen, r);
        SCOPED_TRACE(std::string(c.object) + " at " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        ASSERT_EQ(r.nodes.count(c.object), 1u);
        const UiNode& n = r.nodes[c.object];
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(n.screenRect[i], c.rect[i], 1e-3f) << "component " << i;
        EXPECT_NEAR(n.textScale, c.textScale, 1e-5f);
    }
}

TEST(UiLayout, HiddenSubtreesAndCanvasesAreNotVisited) {
    test::registerTestComponents();
    registerClientComponents();
    Engine engine;
    ASSERT_TRUE(test::loadDrawScene(engine));
    Recorder r;
    UiLayout layout;
    layout.walk(engine, {1920, 1080}, r);
    EXPECT_EQ(r.nodes.count("Radial"), 1u);
    EXPECT_EQ(r.nodes.count("HiddenPanel"), 0u);
    engine.scene().find("UI")->setActive(false);
    Recorder none;
    layout.walk(engine, {1920, 1080}, none);
    EXPECT_TRUE(none.nodes.empty());
}

} // namespace
} // namespace sf
