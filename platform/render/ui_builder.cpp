/*
 * Resolves widget rects on the canvas and appends them to the frame's ui list as elements holding
 * screen-pixel rects. The canvas rect handed back serves as the parent for nested widgets, so
 * parents have to be placed before their children. Both button forms emit two elements, the image
 * and then its label, and every path updates the rect kept for hit-testing.
 */
#include "platform/render/ui_builder.hpp"

namespace sf {

UiBuilder::UiBuilder(FrameDescription& frame, glm::vec2 screenSize, glm::vec2 referenceSize)
    : frame_(frame), canvas_(screenSize, referenceSize) {}

// The returned reference points into frame_.ui, so it must be used before anything else is
// appended, as growth of the vector can move the elements.
UiElement& UiBuilder::add(UiKind kind, const UiRect& rect, glm::vec4 parent, glm::vec4& canvasRect) {
    canvasRect = UiCanvas::resolve(rect, parent);
    UiElement& e = frame_.ui.emplace_back();
    e.kind = kind;
    e.screenRect = last_ = canvas_.toScreen(canvasRect);
    e.textScale = canvas_.scale();
    return e;
}

glm::vec4 UiBuilder::image(const UiRect& rect, const UiImage& image, glm::vec4 parent) {
    glm::vec4 r;
    add(UiKind::Image, rect, parent, r).image = image;
    return r;
}

glm::vec4 UiBuilder::text(const UiRect& rect, const UiText& text, glm::vec4 parent) {
    glm::vec4 r;
    add(UiKind::Text, rect, parent, r).text = text;
    return r;
}

namespace {
UiImage buttonLook(const UiButton& b) {
    UiImage look = b.image;
    // Disabled takes precedence: a button that is both non-interactable and pressed gets only
    // disabledTint.
    if (!b.interactable) look.color *= b.disabledTint;
    else if (b.pressed) look.color *= b.pressedTint;
    return look;
}
} // namespace

glm::vec4 UiBuilder::button(const UiRect& rect, const UiButton& button, glm::vec4 parent) {
    glm::vec4 r;
    add(UiKind::Image, rect, parent, r).image = buttonLook(button);
    // Copied by value before the push_back, so the label inherits the rect and text scale without
    // depending on a reference that growth would invalidate.
    UiElement label = frame_.ui.back();
    label.kind = UiKind::Text;
    label.text = button.label;
    frame_.ui.push_back(label);
    return r;
}

void UiBuilder::screenButton(glm::vec4 screenRect, const UiButton& button) {
    UiElement e;
    e.kind = UiKind::Image;
    // The rect is already in screen pixels, so it bypasses the canvas and its scaling.
    e.screenRect = last_ = screenRect;
    e.image = buttonLook(button);
    frame_.ui.push_back(e);
    e.kind = UiKind::Text;
    e.text = button.label;
    frame_.ui.push_back(e);
}

glm::vec4 UiBuilder::minimap(const UiRect& rect, const UiMinimap& map, glm::vec4 parent) {
    glm::vec4 r;
    add(UiKind::Minimap, rect, parent, r).minimap = map;
    return r;
}

} // namespace sf
