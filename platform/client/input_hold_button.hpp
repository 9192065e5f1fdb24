#pragma once
// A UI button that works like a control: while a pointer holds it down, the named input
// button is held ("Use" for the level's use button), so a finger on the picture does
// what the key does. The level's other logic only ever reads the input.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class InputHoldButton : public Component {
    SF_COMPONENT(InputHoldButton)
public:
    std::string action = "Use";

    void update() override;
    void onDisable() override;
    static void describe(TypeBuilder<InputHoldButton>& t) { t.field("action", &InputHoldButton::action); }

private:
    bool holding_ = false;
};

} // namespace sf
