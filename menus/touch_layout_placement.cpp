#include "menus/touch_layout_placement.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/window/device_input.hpp"

namespace sf {

void TouchLayoutPlacement::describe(TypeBuilder<TouchLayoutPlacement>& t) { t.field("control", &TouchLayoutPlacement::control); }

void TouchLayoutPlacement::lateUpdate() { place(); }

void TouchLayoutPlacement::place() {
    const DeviceInput* devices = engine().service<DeviceInput>();
    auto* rect = gameObject().getComponent<RectTransform>();
    if (devices == nullptr || rect == nullptr) return;
    const TouchControls& touch = devices->touch();
    for (int i = 0; i < TouchLayout::controlCount; ++i) {
        if (TouchLayout::names[static_cast<std::size_t>(i)] != control) continue;
        // The layout's units are the canvas's, from its bottom-left corner. The widget keeps
        // its own anchor point (the pause button's is the top middle), so at its default
        // place it is just as the scene has it.
        const float width = touch.canvasWidth();
        const glm::vec4 r = touch.current().rect(i, touch.aspect(), width);
        if (rect->anchorMin != rect->anchorMax) rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        const Vec2 at{rect->anchorMin.x * width, rect->anchorMin.y * 1080.0f};
        rect->offsetMin = Vec2{r.x, r.y} - at;
        rect->offsetMax = Vec2{r.x + r.z, r.y + r.w} - at;
        return;
    }
}

} // namespace sf
