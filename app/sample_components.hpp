#pragma once
// Two small components for the sample scene that shows the clocks at work: a blinker
// driven by a timed sequence and a timer that runs an operation once after a delay.
#include "platform/core/fields.hpp"

namespace sf {

class SampleBlinker : public Component {
    SF_COMPONENT(SampleBlinker)
public:
    GameObject* target = nullptr;
    float interval = 0.5f;
    void start() override;
    static void describe(TypeBuilder<SampleBlinker>& t);

private:
    Sequence Blink();
};

class SampleTimer : public Component {
    SF_COMPONENT(SampleTimer)
public:
    float delay = 3;
    int fired = 0;
    void start() override;
    void Fire();
    static void describe(TypeBuilder<SampleTimer>& t);
};

void registerSampleComponents();

} // namespace sf
