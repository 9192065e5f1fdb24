#include "platform/kit/register.hpp"

#include "platform/kit/player_character.hpp"

namespace sf {
void registerKitComponents() { ComponentRegistry::global().add<PlayerCharacter>(); }
} // namespace sf
