#pragma once
// Menus without a pointer: the arrow keys or the pad's dpad move a selection between the
// interactable buttons on screen, Enter, Space or the pad's A clicks the selected one.
// The selection shows as an outline once a key or the dpad moved it, and hides when a
// pointer is used. The window loop drives it only outside play, where those keys and
// buttons have no game meaning.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/client/ui_layout.hpp"

namespace sf {

class Button;
class Engine;

class UiNavigator {
public:
    explicit UiNavigator(Engine& engine) : engine_(engine) {}

    // The drawable's pixel size, where the buttons are laid out.
    void setScreenSize(glm::vec2 size) { screen_ = size; }
    // Moves the selection towards a screen direction (x right, y down); the first move
    // selects the first button.
    void move(glm::vec2 direction);
    // Clicks the selected button; false when none is selected or it did not click.
    bool submit();
    // Reads this frame's dpad, "Submit" and "Jump" (the pad's A) from the engine's input.
    void update();
    // Hides the outline (a pointer took over).
    void hide() { shown_ = false; }

    // The selected button's screen rect while the outline shows.
    std::optional<glm::vec4> highlight();
    // The selected button while it is shown and interactable, or null.
    Button* selected();

private:
    struct Target {
        Button* button;
        glm::vec4 rect;
    };
    void collect();

    Engine& engine_;
    UiLayout layout_;
    std::vector<Target> targets_;  // reused
    glm::vec2 screen_{1280.0f, 720.0f};
    Button* selected_ = nullptr;   // compared with the live buttons before use
    bool shown_ = false;
};

} // namespace sf
