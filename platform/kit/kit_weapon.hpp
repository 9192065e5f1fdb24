#pragma once
// What the kit needs of a weapon component: the inventory's selection, and the block
// settings the player's damage handling applies to hits. The game's weapon component
// implements it; the kit never depends on the game. The defaults describe a weapon that
// never blocks.

namespace sf {

class AudioClip;

class KitWeapon {
public:
    virtual ~KitWeapon() = default;
    // The player owns this weapon, so the inventory may draw it.
    virtual bool isOwned() const = 0;
    // The weapon takes part in next/previous cycling.
    virtual bool cyclesInSelection() const { return true; }
    // Called right after the inventory has drawn (activated) the weapon.
    virtual void drawn() {}

    // --- blocking
    // The aim button blocks instead of zooming.
    virtual bool aimBlocks() const { return false; }
    // Share of a blocked hit's damage that is stopped; 0 or less: no blocking.
    virtual float blockDefense() const { return 0; }
    // Only melee hits can be blocked.
    virtual bool blocksMeleeOnly() const { return false; }
    // Minimum time between attacks; a block needs this long since the last one.
    virtual float fireInterval() const { return 0; }
    // Game time of the weapon's last attack.
    virtual double lastAttackTime() const { return -1e9; }
    // A block holds when the dot product of the unit direction to the attacker with the
    // player's forward direction is greater than this.
    virtual float blockCone() const { return 1; }
    // Played when a block stops a hit, or nullptr.
    virtual const AudioClip* blockClip() const { return nullptr; }
    // A hit taken while the weapon blocks ends the block.
    virtual bool hitEndsBlock() const { return false; }

    // --- shells (read by the ShellCasing a shot throws out)
    // Spin of an ejected shell about its up and its side axis.
    virtual float shellSpinUp() const { return 0.25f; }
    virtual float shellSpinSide() const { return 0.25f; }
    // Seconds an ejected shell stays in the world.
    virtual int shellLifetime() const { return 5; }
};

} // namespace sf
