#include "platform/kit/player_character.hpp"

namespace sf {

void PlayerCharacter::describe(TypeBuilder<PlayerCharacter>& t) {
    t.field("hitPoints", &PlayerCharacter::hitPoints).field("maximumHitPoints", &PlayerCharacter::maximumHitPoints);
}

} // namespace sf
