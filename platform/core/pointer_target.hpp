#pragma once
// A component that takes a pointer's whole press on its widget (or a widget below it in
// the tree) rather than a click: where it went down, every move, and where it came up, in
// screen pixels (top-left origin, y down). The layout editor drags controls this way. A
// Button under the pointer wins over it.
#include <cstdint>

#include "platform/core/math.hpp"

namespace sf {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void pointerDown(std::int64_t id, Vec2 screen) = 0;
    virtual void pointerDrag(std::int64_t id, Vec2 screen) = 0;
    virtual void pointerUp(std::int64_t id, Vec2 screen) = 0;
};

} // namespace sf
