#include "platform/kit/register.hpp"

#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"

namespace sf {
void registerKitComponents() {
    auto& r = ComponentRegistry::global();
    r.add<PlayerCharacter>();
    r.add<PlayerInput>();
}
} // namespace sf
