/*
 * Shares out pointers among the on-screen stick, the buttons and the look area. layout() turns the
 * player's layout into screen rects, which both the hit tests and appendUi() use. pointerDown()
 * gives a free control to a pointer, and pointerMove() and pointerUp() then find that control by
 * the pointer's id alone. The results wait in stick_, lookDelta_ and each button's pointer until
 * the caller reads them.
 */
#include "platform/window/touch_controls.hpp"

#include <algorithm>

#include "platform/core/input.hpp"
#include "platform/render/ui_canvas.hpp"

namespace sf {
namespace {

bool inside(glm::vec4 r, glm::vec2 p) { return UiCanvas::hitTest(r, p, true); }

} // namespace

TouchControls::TouchControls() {
    for (int i = 0; i < buttonCount; ++i) {
        buttons_[static_cast<std::size_t>(i)].action = TouchLayout::names[static_cast<std::size_t>(i)];
        buttons_[static_cast<std::size_t>(i)].sprite = TouchLayout::sprites[static_cast<std::size_t>(i)];
    }
    // Gives the controls usable rects before the real screen size is known.
    layout({1920.0f, 1080.0f});
}

// Pointers are not released, so a finger that is down keeps its control while the rects move under
// it.
void TouchControls::setLayouts(const std::map<std::string, TouchLayout>& layouts) {
    layouts_ = layouts;
    layout(screenSize_);
}

void TouchControls::layout(glm::vec2 screenSize) {
    screenSize_ = screenSize;
    const UiCanvas canvas(screenSize);
    const float width = canvas.root().z;
    // A screen of zero height would divide by zero, so it counts as 16:9. A 2400 by 1080 screen
    // has ratio 2.22 and takes the 19.5:9 layout, which rect() then fits to the real width.
    aspect_ = &TouchLayout::nearestAspect(screenSize.y > 0.0f ? screenSize.x / screenSize.y : 16.0f / 9.0f);
    const auto custom = layouts_.find(std::string(aspect_->name));
    current_ = custom != layouts_.end() ? custom->second : TouchLayout::defaults(*aspect_);
    for (int i = 0; i < buttonCount; ++i)
        buttons_[static_cast<std::size_t>(i)].screen = canvas.toScreen(current_.rect(i, *aspect_, width));
    stickScreen_ = canvas.toScreen(current_.rect(TouchLayout::stick, *aspect_, width));
    // The stick takes the lower part of its side of the screen; the look drag the rest.
    const bool stickLeft = stickScreen_.x + stickScreen_.z * 0.5f <= screenSize.x * 0.5f;
    // On a 1920 by 1080 screen with the stick on the left, split is 768: the stick zone covers x 0
    // to 768 and y 270 to 1080, and the look zone x 768 to 1920 at full height. The corner above
    // the stick zone belongs to neither.
    const float split = (stickLeft ? 0.4f : 0.6f) * screenSize.x;
    stickZoneScreen_ = stickLeft ? glm::vec4{0.0f, screenSize.y * 0.25f, split, screenSize.y * 0.75f}
                                 : glm::vec4{split, screenSize.y * 0.25f, screenSize.x - split, screenSize.y * 0.75f};
    lookZoneScreen_ = stickLeft ? glm::vec4{split, 0.0f, screenSize.x - split, screenSize.y}
                                : glm::vec4{0.0f, 0.0f, split, screenSize.y};
}

// Buttons are tried first because they lie on top of the zones. A press on a button that is hidden
// or already held falls through to the zone beneath it.
bool TouchControls::pointerDown(std::int64_t id, glm::vec2 p) {
    for (Button& b : buttons_) {
        // Round buttons: only the disc inside the square counts.
        const glm::vec2 c{b.screen.x + b.screen.z * 0.5f, b.screen.y + b.screen.w * 0.5f};
        if (shown(b) && b.pointer == noPointer && glm::length(p - c) <= b.screen.z * 0.5f) {
            b.pointer = id;
            return true;
        }
    }
    if (stickPointer_ == noPointer && inside(stickZoneScreen_, p)) {
        stickPointer_ = id;
        // Deflects the stick from the press itself, without waiting for a move. stickPointer_ must
        // be set before this, as pointerMove() goes by it.
        pointerMove(id, p);
        return true;
    }
    if (lookPointer_ == noPointer && inside(lookZoneScreen_, p)) {
        lookPointer_ = id;
        // The drag is measured from here, so the press itself does not turn the view.
        lookLast_ = p;
        return true;
    }
    return false;
}

void TouchControls::pointerMove(std::int64_t id, glm::vec2 p) {
    if (id == stickPointer_) {
        const glm::vec2 c{stickScreen_.x + stickScreen_.z * 0.5f, stickScreen_.y + stickScreen_.w * 0.5f};
        // With a radius of 160 pixels, a pointer 80 right of and 80 above the centre gives d (0.5,
        // -0.5) and a stick of (0.5, 0.5). Beyond the rim the direction stays and the length is
        // held at 1.
        glm::vec2 d = (p - c) / (stickScreen_.z * 0.5f);
        if (glm::length(d) > 1.0f) d = glm::normalize(d);
        stick_ = {d.x, -d.y};
    } else if (id == lookPointer_) {
        // Adds up, since several moves can arrive between two calls of takeLookDelta().
        lookDelta_ += p - lookLast_;
        lookLast_ = p;
    }
}

void TouchControls::pointerUp(std::int64_t id) {
    for (Button& b : buttons_)
        if (b.pointer == id) b.pointer = noPointer;
    if (id == stickPointer_) {
        stickPointer_ = noPointer;
        stick_ = {0.0f, 0.0f};
    }
    // lookDelta_ is kept, so the last stretch of the drag still reaches the next takeLookDelta().
    if (id == lookPointer_) lookPointer_ = noPointer;
}

void TouchControls::releaseAll() {
    for (Button& b : buttons_) b.pointer = noPointer;
    stickPointer_ = lookPointer_ = noPointer;
    stick_ = lookDelta_ = {0.0f, 0.0f};
}

void TouchControls::setFireButtonShown(bool shown) {
    if (shown == fireShown_) return;
    fireShown_ = shown;
    // held() does not ask whether a button is shown, so without this a finger on the fire button
    // would keep it held after it is hidden.
    for (Button& b : buttons_)
        if (b.action == inputs::fire) b.pointer = noPointer;
}

glm::vec2 TouchControls::takeLookDelta() {
    const glm::vec2 d = lookDelta_;
    lookDelta_ = {0.0f, 0.0f};
    return d;
}

void TouchControls::appendUi(std::vector<UiElement>& out, const SpriteAtlas& atlas) const {
    if (!visible_) return;
    auto image = [&](glm::vec4 rect, std::string_view sprite, glm::vec4 color) {
        UiElement e;
        e.kind = UiKind::Image;
        e.screenRect = rect;
        e.image.sprite = atlas.find(sprite);
        e.image.color = color;
        out.push_back(e);
    };
    const glm::vec4 idle{1.0f, 1.0f, 1.0f, current_.opacity}, pressed{0.55f, 0.8f, 1.0f, 1.0f};
    const glm::vec4 stickColor{1.0f, 1.0f, 1.0f, std::min(1.0f, current_.opacity + 0.15f)};
    image(stickScreen_, "ui/stick_base", stickColor);
    // For a base of 320 pixels r is 160 and the knob 128 wide; at full deflection the knob's
    // centre lies on the rim. The y part is subtracted because the stick counts forward as
    // positive while screen y grows downward.
    const float r = stickScreen_.z * 0.5f, knob = stickScreen_.z * 0.4f;
    const glm::vec2 c{stickScreen_.x + r + stick_.x * r, stickScreen_.y + r - stick_.y * r};
    image({c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob}, "ui/stick_knob", stickColor);
    for (const Button& b : buttons_)
        if (shown(b)) image(b.screen, b.sprite, b.pointer != noPointer ? pressed : idle);
}

} // namespace sf
