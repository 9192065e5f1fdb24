/*
 * Converts anchored rects to canvas units, then to screen pixels. One scale, taken from the
 * heights, serves both axes, so a wider screen yields a wider root.
 */
#include "platform/render/ui_canvas.hpp"

namespace sf {

UiCanvas::UiCanvas(glm::vec2 screenSize, glm::vec2 referenceSize)
    : screen_(screenSize),
      scale_(referenceSize.y > 0.0f ? screenSize.y / referenceSize.y : 1.0f) {}

glm::vec4 UiCanvas::root() const {
    return {0.0f, 0.0f, screen_.x / scale_, screen_.y / scale_};
}

// Anchors span a box in the parent, sizeDelta grows it, and the pivot is the point that stays put.
// With anchors and pivot at 0.5 in a 1920x1080 parent, a 200x50 sizeDelta gives x 860, y 515.
glm::vec4 UiCanvas::resolve(const UiRect& rect, glm::vec4 parent) {
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 span{parent.z, parent.w};
    const glm::vec2 lo = origin + rect.anchorMin * span;
    const glm::vec2 hi = origin + rect.anchorMax * span;
    const glm::vec2 size = (hi - lo) + rect.sizeDelta;
    const glm::vec2 pivotAt = lo + (hi - lo) * rect.pivot + rect.anchoredPosition;
    const glm::vec2 min = pivotAt - rect.pivot * size;
    return {min.x, min.y, size.x, size.y};
}

// The flip starts from the rect's top edge, r.y + r.w: y 100, height 50 at scale 2 on a 2160-pixel
// screen lands at 1860.
glm::vec4 UiCanvas::toScreen(glm::vec4 r) const {
    return {r.x * scale_, screen_.y - (r.y + r.w) * scale_, r.z * scale_, r.w * scale_};
}

bool UiCanvas::hitTest(glm::vec4 r, glm::vec2 p, bool interactable) {
    return interactable && p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}

} // namespace sf
