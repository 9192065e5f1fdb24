#pragma once
// The kit's player component: the player's health and what the HUD shows of it.
#include "platform/core/fields.hpp"

namespace sf {

class PlayerCharacter : public Component {
    SF_COMPONENT(PlayerCharacter)
public:
    float hitPoints = 100;
    float maximumHitPoints = 100;

    static void describe(TypeBuilder<PlayerCharacter>& t);
};

} // namespace sf
