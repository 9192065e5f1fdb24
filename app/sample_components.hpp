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

// The shooting range of the effects sample scene: every `interval` seconds it fires the next
// of a round of shots from its object at `aim` (any length) and its neighbours, through the
// kit's pool and impact effects: a bullet with its impact, mark, tracer and shell, and every
// fourth shot an arrow, every eighth a grenade thrown at `grenadeTarget`.
class SampleRange : public Component {
    SF_COMPONENT(SampleRange)
public:
    float interval = 0.25f;
    Vec3 aim{0, 0, 1};
    float spread = 0.15f;
    int shellPoolIndex = 1, arrowPoolIndex = 4, grenadePoolIndex = 5;
    GameObject* grenadeTarget = nullptr;
    int shots = 0;
    void update() override;
    void Shoot();
    static void describe(TypeBuilder<SampleRange>& t);

private:
    double next_ = 0;
};

void registerSampleComponents();

} // namespace sf
