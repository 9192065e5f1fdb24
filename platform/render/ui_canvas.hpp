#pragma once
// The UI canvas: a reference resolution scaled to the screen by matching heights, so a
// 1920x1080 layout keeps its vertical proportions from 16:9 to 21:9 and anchored
// elements spread out horizontally. Canvas units are reference pixels, origin at the
// bottom-left, y up; screen rects are pixels, origin at the top-left, y down.
#include <glm/glm.hpp>

#include "platform/render/frame.hpp"

namespace sf {

class UiCanvas {
public:
    // A canvas for a screen of the given pixel size and a reference resolution.
    UiCanvas(glm::vec2 screenSize, glm::vec2 referenceSize = {1920.0f, 1080.0f});

    // Screen pixels per reference pixel (screen height / reference height).
    float scale() const { return scale_; }
    glm::vec2 screenSize() const { return screen_; }
    // The whole canvas as x, y, width, height in canvas units.
    glm::vec4 root() const;

    // Resolves rect inside parent (both canvas units) into a canvas-unit rect.
    static glm::vec4 resolve(const UiRect& rect, glm::vec4 parent);
    // Converts a canvas-unit rect to a screen-pixel rect (top-left origin, y down).
    glm::vec4 toScreen(glm::vec4 canvasRect) const;
    // Resolves rect against the root and converts it to screen pixels.
    glm::vec4 screenRect(const UiRect& rect) const { return toScreen(resolve(rect, root())); }

    // True when an interactable element's screen rect contains the screen point;
    // the left and top edges count as inside, the right and bottom ones do not.
    static bool hitTest(glm::vec4 screenRect, glm::vec2 point, bool interactable);

private:
    glm::vec2 screen_;
    float scale_;
};

} // namespace sf
