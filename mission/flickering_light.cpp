/*
 * Runs an endless sequence, begun in start, that waits a random time between two limits and then
 * toggles the light.
 */
#include "mission/flickering_light.hpp"

#include "platform/core/random.hpp"

namespace sf {

void FlickeringLight::start() {
    testLight = gameObject().getComponent<Light>();
    startSequence("Flicker", flicker());
}

Sequence FlickeringLight::flicker() {
    for (;;) {
        // Drawn anew on each pass, so the lit and dark spells vary independently.
        const float wait = random().range(minWaitTime, maxWaitTime);
        co_await WaitSeconds{wait};
        if (testLight) testLight->setEnabled(!testLight->enabled());
    }
}

void FlickeringLight::describe(TypeBuilder<FlickeringLight>& t) {
    t.hidden("testLight", &FlickeringLight::testLight)
        .field("minWaitTime", &FlickeringLight::minWaitTime)
        .field("maxWaitTime", &FlickeringLight::maxWaitTime);
}

} // namespace sf
