#pragma once
// On-screen touch controls: a move stick, a look-drag area on the other side and the
// action buttons, placed by the player's layout for the screen's shape (TouchLayout; the
// default has the stick on the left). Pointers are touches (by finger id) or the mouse;
// each pointer belongs to the control it went down on until it goes up.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/input.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/sprite_atlas.hpp"
#include "platform/window/touch_layout.hpp"

namespace sf {

class TouchControls {
public:
    struct Button {
        std::string_view action;  // input button name
        std::string_view sprite;  // atlas sprite name
        glm::vec4 screen{0.0f};   // resolved screen rect
        std::int64_t pointer = noPointer;
    };
    static constexpr std::int64_t noPointer = INT64_MIN;
    // Use and pause are the level's own buttons on its HUD, not part of this layout.
    static constexpr int buttonCount = TouchLayout::buttonCount;

    TouchControls();

    // Resolves the layout for a screen of the given pixel size.
    void layout(glm::vec2 screenSize);
    // The player's layouts by shape name ("16:9"); shapes without one use the default.
    // Takes effect at once, on the current screen size.
    void setLayouts(const std::map<std::string, TouchLayout>& layouts);
    // The shape of the current screen and the layout in force for it.
    const TouchLayout::Aspect& aspect() const { return *aspect_; }
    const TouchLayout& current() const { return current_; }
    // The width of the screen's UI canvas (its height is 1080).
    float canvasWidth() const { return screenSize_.y > 0.0f ? 1080.0f * screenSize_.x / screenSize_.y : 1920.0f; }
    // The stick is on the right: the HUD mirrors what it keeps clear of the controls.
    bool leftHanded() const { return stickScreen_.x + stickScreen_.z * 0.5f > screenSize_.x * 0.5f; }
    // A pointer went down; returns true when it landed on a control.
    bool pointerDown(std::int64_t id, glm::vec2 screen);
    // A pointer moved (stick or look drag).
    void pointerMove(std::int64_t id, glm::vec2 screen);
    // A pointer went up; its control lets go.
    void pointerUp(std::int64_t id);
    // Lets go of every control.
    void releaseAll();

    // Stick deflection: x right, y forward, length at most 1.
    glm::vec2 stick() const { return stick_; }
    // Look drag in screen pixels since the last call (x right, y down).
    glm::vec2 takeLookDelta();
    const std::array<Button, buttonCount>& buttons() const { return buttons_; }
    bool held(std::size_t button) const { return buttons_[button].pointer != noPointer; }

    // Firing on sight takes the fire button away: not drawn, and a press there looks instead.
    void setFireButtonShown(bool shown);
    bool fireButtonShown() const { return fireShown_; }

    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Screen rect of the stick base and its radius in pixels.
    glm::vec4 stickRect() const { return stickScreen_; }
    // Appends the controls' images (pressed buttons tinted) when visible.
    void appendUi(std::vector<UiElement>& out, const SpriteAtlas& atlas) const;

private:
    std::array<Button, buttonCount> buttons_;
    std::map<std::string, TouchLayout> layouts_;
    const TouchLayout::Aspect* aspect_ = &TouchLayout::aspects[2];
    TouchLayout current_;
    glm::vec2 screenSize_{1920.0f, 1080.0f};
    glm::vec4 stickScreen_{0.0f}, stickZoneScreen_{0.0f}, lookZoneScreen_{0.0f};
    std::int64_t stickPointer_ = noPointer, lookPointer_ = noPointer;
    glm::vec2 stick_{0.0f}, lookLast_{0.0f}, lookDelta_{0.0f};
    bool visible_ = true;
    bool fireShown_ = true;
    bool shown(const Button& b) const { return fireShown_ || b.action != inputs::fire; }
};

} // namespace sf
