#pragma once
// Appends UI elements to a frame with their rects resolved on the canvas, so callers
// describe widgets by anchors, pivot and offsets in reference pixels.
#include <glm/glm.hpp>

#include "platform/render/frame.hpp"
#include "platform/render/ui_canvas.hpp"

namespace sf {

class UiBuilder {
public:
    // Builds into frame.ui for a screen of the given pixel size.
    UiBuilder(FrameDescription& frame, glm::vec2 screenSize, glm::vec2 referenceSize = {1920.0f, 1080.0f});

    const UiCanvas& canvas() const { return canvas_; }
    // The whole canvas, the parent of top-level widgets (canvas units).
    glm::vec4 root() const { return canvas_.root(); }

    // Each adds one widget inside parent and returns its canvas rect (the parent of its children).
    glm::vec4 image(const UiRect& rect, const UiImage& image, glm::vec4 parent);
    glm::vec4 text(const UiRect& rect, const UiText& text, glm::vec4 parent);
    glm::vec4 button(const UiRect& rect, const UiButton& button, glm::vec4 parent);
    glm::vec4 minimap(const UiRect& rect, const UiMinimap& map, glm::vec4 parent);
    // An immediate-mode button: a rect straight in screen pixels (top-left, y down), its
    // label size in screen pixels too.
    void screenButton(glm::vec4 screenRect, const UiButton& button);
    // The screen rect of the widget last added, for hit-testing.
    glm::vec4 lastScreenRect() const { return last_; }

private:
    UiElement& add(UiKind kind, const UiRect& rect, glm::vec4 parent, glm::vec4& canvasRect);

    FrameDescription& frame_;
    UiCanvas canvas_;
    glm::vec4 last_{0.0f};
};

} // namespace sf
