/*
 * Copies a UI button's pressed state to a named input, writing only when that state changes.
 */
#include "platform/client/input_hold_button.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/ui.hpp"

namespace sf {

void InputHoldButton::update() {
    const auto* button = gameObject().getComponent<Button>();
    const bool down = button != nullptr && button->interactable && button->isActiveAndEnabled() && button->pressed;
    if (down == holding_) return;
    holding_ = down;
    input().setButton(action, down);
}

// Releases the input only if this component holds it, so disabling it mid-press does not leave the
// input stuck.
void InputHoldButton::onDisable() {
    if (!holding_) return;
    holding_ = false;
    input().setButton(action, false);
}

} // namespace sf
