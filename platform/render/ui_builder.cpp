#include "platform/render/ui_builder.hpp"

namespace sf {

UiBuilder::UiBuilder(FrameDescription& frame, glm::vec2 screenSize, glm::vec2 referenceSize)
    : frame_(frame), canvas_(screenSize, referenceSize) {}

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

glm::vec4 UiBuilder::button(const UiRect& rect, const UiButton& button, glm::vec4 parent) {
    glm::vec4 r;
    UiImage look = button.image;
    if (!button.interactable) look.color *= button.disabledTint;
    else if (button.pressed) look.color *= button.pressedTint;
    add(UiKind::Image, rect, parent, r).image = look;
    UiRect fill;
    fill.anchorMin = {0.0f, 0.0f};
    fill.anchorMax = {1.0f, 1.0f};
    fill.sizeDelta = {0.0f, 0.0f};
    const glm::vec4 imageScreen = last_;
    add(UiKind::Text, fill, r, r).text = button.label;
    last_ = imageScreen;
    return r;
}

glm::vec4 UiBuilder::minimap(const UiRect& rect, const UiMinimap& map, glm::vec4 parent) {
    glm::vec4 r;
    add(UiKind::Minimap, rect, parent, r).minimap = map;
    return r;
}

} // namespace sf
