#include "app/sample_components.hpp"

#include "platform/core/log.hpp"

namespace sf {

void SampleBlinker::start() { startSequence("Blink", Blink()); }

Sequence SampleBlinker::Blink() {
    while (true) {
        co_await WaitSeconds{interval};
        if (target) target->setActive(!target->activeSelf());
    }
}

void SampleBlinker::describe(TypeBuilder<SampleBlinker>& t) {
    t.field("target", &SampleBlinker::target).field("interval", &SampleBlinker::interval);
}

void SampleTimer::start() { invoke(&SampleTimer::Fire, delay); }

void SampleTimer::Fire() {
    ++fired;
    log("timer fired");
}

void SampleTimer::describe(TypeBuilder<SampleTimer>& t) {
    t.field("delay", &SampleTimer::delay).hidden("fired", &SampleTimer::fired).op("Fire", &SampleTimer::Fire);
}

void registerSampleComponents() {
    ComponentRegistry::global().add<SampleBlinker>();
    ComponentRegistry::global().add<SampleTimer>();
}

} // namespace sf
