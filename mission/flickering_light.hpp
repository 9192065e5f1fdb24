#pragma once
// Switches the light on its object on and off after random waits of game time.
#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

class FlickeringLight : public Component {
    SF_COMPONENT(FlickeringLight)
public:
    float minWaitTime = 0;
    float maxWaitTime = 0;

    void start() override;
    static void describe(TypeBuilder<FlickeringLight>& t);

private:
    Sequence flicker();
    Light* testLight = nullptr;
};

} // namespace sf
