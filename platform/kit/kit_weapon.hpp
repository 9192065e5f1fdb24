#pragma once
// What the kit's weapon inventory needs of a weapon component. The game's weapon
// component implements it; the kit never depends on the game.

namespace sf {

class KitWeapon {
public:
    virtual ~KitWeapon() = default;
    // The player owns this weapon, so the inventory may draw it.
    virtual bool isOwned() const = 0;
    // The weapon takes part in next/previous cycling.
    virtual bool cyclesInSelection() const { return true; }
    // Called right after the inventory has drawn (activated) the weapon.
    virtual void drawn() {}
};

} // namespace sf
