#include "platform/window/touch_controls.hpp"

#include "platform/core/input.hpp"
#include "platform/render/ui_canvas.hpp"

namespace sf {
namespace {

// A square rect of `size` reference pixels whose centre sits at `at` from the anchor.
UiRect anchored(glm::vec2 anchor, glm::vec2 at, float size) {
    UiRect r;
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = at;
    r.sizeDelta = {size, size};
    return r;
}

UiRect zone(glm::vec2 min, glm::vec2 max) {
    UiRect r;
    r.anchorMin = min;
    r.anchorMax = max;
    r.sizeDelta = {0.0f, 0.0f};
    return r;
}

bool inside(glm::vec4 r, glm::vec2 p) { return UiCanvas::hitTest(r, p, true); }

} // namespace

TouchControls::TouchControls()
    : buttons_{{
          {inputs::fire, "touch/fire", anchored({1, 0}, {-300, 300}, 230)},
          {inputs::aim, "touch/aim", anchored({1, 0}, {-580, 190}, 150)},
          {inputs::reload, "touch/reload", anchored({1, 0}, {-500, 450}, 130)},
          {inputs::jump, "touch/jump", anchored({1, 0}, {-130, 520}, 130)},
          {inputs::crouch, "touch/crouch", anchored({1, 0}, {-110, 120}, 120)},
          {inputs::melee, "touch/melee", anchored({1, 0}, {-680, 400}, 120)},
          {inputs::grenade, "touch/grenade", anchored({1, 0}, {-310, 580}, 120)},
          {inputs::nextWeapon, "touch/switch_weapon", anchored({1, 0}, {-130, 720}, 120)},
          {inputs::fireMode, "touch/fire_mode", anchored({1, 0}, {-310, 760}, 110)},
          {inputs::flashlight, "touch/flashlight", anchored({1, 0}, {-480, 660}, 110)},
      }},
      stickRect_(anchored({0, 0}, {280, 280}, 320)),
      stickZone_(zone({0.0f, 0.0f}, {0.4f, 0.75f})),
      lookZone_(zone({0.4f, 0.0f}, {1.0f, 1.0f})) {
    layout({1920.0f, 1080.0f});
}

void TouchControls::layout(glm::vec2 screenSize) {
    const UiCanvas canvas(screenSize);
    for (Button& b : buttons_) b.screen = canvas.screenRect(b.rect);
    stickScreen_ = canvas.screenRect(stickRect_);
    stickZoneScreen_ = canvas.screenRect(stickZone_);
    lookZoneScreen_ = canvas.screenRect(lookZone_);
}

bool TouchControls::pointerDown(std::int64_t id, glm::vec2 p) {
    for (Button& b : buttons_) {
        // Round buttons: only the disc inside the square counts.
        const glm::vec2 c{b.screen.x + b.screen.z * 0.5f, b.screen.y + b.screen.w * 0.5f};
        if (b.pointer == noPointer && glm::length(p - c) <= b.screen.z * 0.5f) {
            b.pointer = id;
            return true;
        }
    }
    if (stickPointer_ == noPointer && inside(stickZoneScreen_, p)) {
        stickPointer_ = id;
        pointerMove(id, p);
        return true;
    }
    if (lookPointer_ == noPointer && inside(lookZoneScreen_, p)) {
        lookPointer_ = id;
        lookLast_ = p;
        return true;
    }
    return false;
}

void TouchControls::pointerMove(std::int64_t id, glm::vec2 p) {
    if (id == stickPointer_) {
        const glm::vec2 c{stickScreen_.x + stickScreen_.z * 0.5f, stickScreen_.y + stickScreen_.w * 0.5f};
        glm::vec2 d = (p - c) / (stickScreen_.z * 0.5f);
        if (glm::length(d) > 1.0f) d = glm::normalize(d);
        stick_ = {d.x, -d.y};
    } else if (id == lookPointer_) {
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
    if (id == lookPointer_) lookPointer_ = noPointer;
}

void TouchControls::releaseAll() {
    for (Button& b : buttons_) b.pointer = noPointer;
    stickPointer_ = lookPointer_ = noPointer;
    stick_ = lookDelta_ = {0.0f, 0.0f};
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
    image(stickScreen_, "ui/stick_base", glm::vec4{1.0f});
    const float r = stickScreen_.z * 0.5f, knob = stickScreen_.z * 0.4f;
    const glm::vec2 c{stickScreen_.x + r + stick_.x * r, stickScreen_.y + r - stick_.y * r};
    image({c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob}, "ui/stick_knob", glm::vec4{1.0f});
    const glm::vec4 idle{1.0f, 1.0f, 1.0f, 0.85f}, pressed{0.55f, 0.8f, 1.0f, 1.0f};
    for (const Button& b : buttons_) image(b.screen, b.sprite, b.pointer != noPointer ? pressed : idle);
}

} // namespace sf
