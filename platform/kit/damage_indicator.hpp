#pragma once
// Where a hit came from: of four arrows at the edges of the HUD (ahead, behind, left,
// right), the ones facing the last attacker, seen from the player's heading, light up and
// fade out over `showTime`.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class PlayerCharacter;

// How strongly each arrow (ahead, right, behind, left) shows for a hit from `from`, seen by
// a player at `at` facing `yawDegrees`, `age` seconds after it: the cosine of the angle to
// each arrow (none beyond 90 degrees), fading linearly to 0 at `showTime`.
void damageArrows(Vec3 at, float yawDegrees, Vec3 from, float age, float showTime, float out[4]);

class DamageIndicator : public Component {
    SF_COMPONENT(DamageIndicator)
public:
    Image* ahead = nullptr;
    Image* right = nullptr;
    Image* behind = nullptr;
    Image* left = nullptr;
    float showTime = 1.5f;
    Color color{1, 0.15f, 0.1f, 0.9f};

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<DamageIndicator>& t);

private:
    PlayerCharacter* character_ = nullptr;
};

} // namespace sf
