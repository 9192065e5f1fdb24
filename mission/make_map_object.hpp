#pragma once
// Puts its object on the minimap with an icon when it starts, and takes it off when
// disabled (also when its object is hidden or destroyed). It registers only at start, so
// an object hidden and shown again stays off the minimap.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class makeMapObject : public Component {
    SF_COMPONENT(makeMapObject)
public:
    Image* image = nullptr;

    void start() override;
    void onDisable() override;
    static void describe(TypeBuilder<makeMapObject>& t);
};

} // namespace sf
