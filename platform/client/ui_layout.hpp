#pragma once
// Where every shown widget of the scene's canvases lands on the screen. Drawing and
// pointer hit-testing both walk the UI through here, so what is clicked is what is drawn.
//
// Canvases go by sort order, then scene order; inside a canvas the tree goes depth first
// in hierarchy order, parents before children, which is also the drawing order (the last
// widget visited is the topmost). Hidden objects and their subtrees are skipped. An
// object's localScale scales its rect and its subtree about its pivot, as an animated
// highlight pulse expects.
//
// In a level (a scene with the player) the HUD scale the player chose scales each widget
// pinned to a point of its canvas (the HUD's bars, markers and buttons) about that point;
// the screens stretched over the canvas (pause, settings) keep their size.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object.hpp"
#include "platform/render/ui_canvas.hpp"

namespace sf {

class Canvas;
class Engine;
class RectTransform;

// One widget as laid out this frame.
struct UiNode {
    glm::vec4 screenRect{0.0f};  // pixels: x, y (top-left, y down), width, height
    float textScale = 1.0f;      // screen pixels per reference pixel, with the scales above
};

class UiVisitor {
public:
    virtual ~UiVisitor() = default;
    // Called for every shown object of a canvas tree, the canvas object first.
    virtual void visit(GameObject& object, const UiNode& node) = 0;
};

class UiLayout {
public:
    // Walks every active root canvas of the running scene for a screen of that pixel size.
    void walk(Engine& engine, glm::vec2 screenSize, UiVisitor& visitor);

    // Whether a shown picture, nearly opaque, covers the whole screen: a screen of its own
    // (a panel, the instructions) is up over the level's view.
    bool screenCovered(Engine& engine, glm::vec2 screenSize);
    static constexpr float coverAlpha = 0.85f;

    // The canvas-unit rect of a RectTransform, converted to the renderer's rect model.
    static UiRect toUiRect(const RectTransform& rt);

private:
    // Canvas units of the node's parent mapped onto the canvas: p -> scale * p + offset.
    struct Map {
        glm::vec2 scale{1.0f}, offset{0.0f};
    };
    void walkNode(GameObject& object, glm::vec4 parentLocal, Map parentMap, const UiCanvas& canvas, UiVisitor& visitor);

    std::vector<Canvas*> canvases_;  // reused every walk
};

} // namespace sf
