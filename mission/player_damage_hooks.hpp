#pragma once
// The mission's part in the player's damage, on the player object beside the kit's
// PlayerCharacter, which it hooks while enabled. At the start of every hit it shows the
// hit points less a margin of 4 on the label and the health bar and recomputes the alive
// flag; at the end of a hit that leaves less than 1 hit point it fails the mission. The
// label shows the hit points as a whole number, empty at 0. Without a GameManager
// instance the hit steps do nothing and the kit's damage runs alone.
#include <string>

#include "platform/core/fields.hpp"
#include "platform/kit/player_character.hpp"

namespace sf {

class PlayerDamageHooks : public Component, public PlayerCharacterHooks {
    SF_COMPONENT(PlayerDamageHooks)
public:
    // The hit points with the custom numeric format "####": rounded to a whole number,
    // no leading zeros, a minus sign when negative, empty when it rounds to 0.
    static std::string formatHitPoints(float hitPoints);

    void hitStarting(PlayerCharacter& player) override;
    void hitApplied(PlayerCharacter& player) override;
    std::string hitPointsLabel(float hitPoints) const override { return formatHitPoints(hitPoints); }

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<PlayerDamageHooks>&) {}

private:
    PlayerCharacter* player_ = nullptr;
};

} // namespace sf
