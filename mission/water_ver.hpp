#pragma once
// Scrolls the main texture of its object's material along the texture's second axis.
#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

class WaterVer : public Component {
    SF_COMPONENT(WaterVer)
public:
    Renderer* mesh = nullptr;
    float scrollSpeed = 0.005f;

    void start() override { mesh = gameObject().getComponent<Renderer>(); }
    void update() override;
    static void describe(TypeBuilder<WaterVer>& t) {
        t.field("mesh", &WaterVer::mesh).field("scrollSpeed", &WaterVer::scrollSpeed);
    }
};

} // namespace sf
