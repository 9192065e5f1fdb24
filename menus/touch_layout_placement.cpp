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
        // The layout's units are the canvas's, from its bottom-left corner.
        const glm::vec4 r = touch.current().rect(i, touch.aspect(), touch.canvasWidth());
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->offsetMin = {r.x, r.y};
        rect->offsetMax = {r.x + r.z, r.y + r.w};
        return;
    }
}

} // namespace sf
