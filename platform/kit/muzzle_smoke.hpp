#pragma once
// A wisp of smoke from the muzzle once a burst is over: it counts the shots of the flash beside
// it (each time the Renderer on its object is switched on or its "_TintColor" brightens), and when `minShots` have come with
// less than `pause` seconds between them and then the firing stops for `pause`, it plays its
// particle system (on the same object or a child).
#include "platform/core/fields.hpp"

namespace sf {

class ParticleSystem;
class Renderer;

class MuzzleSmoke : public Component {
    SF_COMPONENT(MuzzleSmoke)
public:
    int minShots = 3;
    float pause = 0.3f;  // seconds without a shot that end a burst

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<MuzzleSmoke>& t);

private:
    Renderer* flash_ = nullptr;
    ParticleSystem* smoke_ = nullptr;
    float lastAlpha_ = 0;
    int shots_ = 0;
    double lastShot_ = 0;
};

} // namespace sf
