#pragma once
// On a HUD widget that is one of the touch layout's controls (the level's use button): puts
// its rect where the player's touch layout has that control on the current screen, every
// frame, so a change in the layout editor shows at once. Without input devices (a headless
// run) the scene's own rect stays.
#include <string>

#include "platform/core/fields.hpp"

namespace sf {

class TouchLayoutPlacement : public Component {
    SF_COMPONENT(TouchLayoutPlacement)
public:
    std::string control = "Use";  // the control's name in the layout
    void lateUpdate() override;
    // Places the widget now (also done after every frame).
    void place();
    static void describe(TypeBuilder<TouchLayoutPlacement>& t);
};

} // namespace sf
