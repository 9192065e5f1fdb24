#pragma once
// The HUD's crosshair: four bars (a dark outline image, its light stroke a child image) around the centre of the screen that open with the
// player's speed, in the air and for a moment after each shot, close when aiming, and fade
// out under a sniper scope, while unarmed and for a melee weapon being aimed. The rule is a
// pure step; the component reads the player and the drawn weapon and places the bars.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class PlayerCharacter;
class PlayerMotor;
class WeaponInventory;

struct CrosshairState {
    float gap = 12;   // reference pixels from the centre to each bar's inner end
    float alpha = 1;  // 0 hidden .. 1 shown
};
struct CrosshairInput {
    float speed = 0;         // horizontal metres per second
    bool grounded = true;
    bool aiming = false;
    bool scoped = false;     // the drawn weapon aims through a scope
    bool unarmed = false;
    float sinceShot = 10;    // seconds since the drawn weapon last fired
};
struct CrosshairSettings {
    float restGap = 12, aimGap = 5;
    float gapPerSpeed = 5;   // reference pixels per metre per second
    float airGap = 18, shotGap = 16;
    float shotTime = 0.18f;  // how long a shot keeps it open
    float closeRate = 12;    // how fast it follows, per second
};
// The gap it opens towards and whether it shows, then one frame's follow towards them.
void crosshairStep(CrosshairState& s, const CrosshairInput& in, const CrosshairSettings& settings, float dt);

class Crosshair : public Component {
    SF_COMPONENT(Crosshair)
public:
    RectTransform* top = nullptr;
    RectTransform* bottom = nullptr;
    RectTransform* left = nullptr;
    RectTransform* right = nullptr;
    float barLength = 20, barWidth = 6;  // reference pixels, the outline included
    Color color{1, 1, 1, 0.85f};

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<Crosshair>& t);

    const CrosshairState& state() const { return state_; }

private:
    void place(RectTransform* bar, Vec2 dir);
    PlayerMotor* motor_ = nullptr;
    PlayerCharacter* character_ = nullptr;
    WeaponInventory* inventory_ = nullptr;
    CrosshairState state_;
    CrosshairSettings settings_;
};

} // namespace sf
