#pragma once
// Hands the player what was bought in the store, once, when the level scene is created:
// owned weapons are marked owned before the weapon inventory builds its list, and the
// strongest owned shield pack sets the player's hit points.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/kit/player_character.hpp"

namespace sf {

class WeaponsSelectorInGame : public Component {
    SF_COMPONENT(WeaponsSelectorInGame)
public:
    // The player's eleven weapon objects: guns 1-5, bow, katana, shield, grenades 1-3.
    std::vector<GameObject*> Guns;
    PlayerCharacter* fpsHealth = nullptr;

    void awake() override;

    static void describe(TypeBuilder<WeaponsSelectorInGame>& t);
};

} // namespace sf
