#pragma once
// The kit's player component: the player's health, the hit-points label, the aiming flag
// and the damage every hit on the player goes through. The game adds its own steps around
// a hit and its own label text through PlayerCharacterHooks, set from outside, so the kit
// never depends on game code. The kit has no death of its own: whatever installs the hooks
// decides what running out of hit points means.
#include <string>

#include "platform/core/fields.hpp"
#include "platform/kit/damage.hpp"

namespace sf {

class AudioSource;
class ImpactEffects;
class KitWeapon;
class LookController;
class PlayerCharacter;
class PlayerInput;
class PlayerMotor;
class SightsController;
class Text;
class WeaponInventory;
class WeaponMount;

class PlayerCharacterHooks {
public:
    virtual ~PlayerCharacterHooks() = default;
    // At the start of every hit, before the kit's damage logic, also when already dead.
    virtual void hitStarting(PlayerCharacter&) {}
    // At the end of a hit the kit's damage logic has applied.
    virtual void hitApplied(PlayerCharacter&) {}
    // The hit-points label's text, refreshed at the start of every frame update.
    virtual std::string hitPointsLabel(float hitPoints) const = 0;
};

class PlayerCharacter : public Component, public DamageReceiver {
    SF_COMPONENT(PlayerCharacter)
public:
    float hitPoints = 100;
    float maximumHitPoints = 100;
    bool invulnerable = false;              // hits leave hitPoints as they are
    AudioSource* effectsSource = nullptr;   // unset: the first audio source on the player
    Text* hitPointsText = nullptr;          // the text on the object tagged "PlayerHealthTag"
    bool zoomed = false;                    // aiming; with a blocking weapon, holding the block
    bool showAmmo = true;                   // false hides the kit's ammunition display
    bool canBackstab = false;               // an enemy's back is in reach of the held blade

    // The player's kit roles, found on the player and below it when not set.
    PlayerMotor* playerMotor = nullptr;
    PlayerInput* playerInput = nullptr;
    LookController* lookController = nullptr;
    SightsController* sightsController = nullptr;
    WeaponInventory* weaponInventory = nullptr;
    WeaponMount* weaponMount = nullptr;
    ImpactEffects* impactEffects = nullptr;

    // The hit marker: shown for `hitMarkerTime` after the player's attack hits something.
    GameObject* hitMarker = nullptr;
    float hitMarkerTime = 0.25f;
    double hitTime = -16;                   // game time of the player's last hit on something
    // The last hit taken that had an attacker: where it came from and when (game time).
    Vec3 damageFrom{0};
    double damageTime = -16;

    // Stamps the time of a hit the player dealt and shows the hit marker.
    void UpdateHitTime();

    // One hit on the player: `amount` of damage from `attacker` (or none), melee or not.
    void ApplyDamage(float amount, GameObject* attacker, bool melee);

    // The game's steps around a hit and its label; nullptr for the kit's own alone.
    void setHooks(PlayerCharacterHooks* hooks) { hooks_ = hooks; }
    PlayerCharacterHooks* hooks() const { return hooks_; }
    // The weapon the player's inventory has drawn, or nullptr.
    KitWeapon* heldWeapon() const;

    // DamageReceiver: blasts and enemies' attacks end in ApplyDamage.
    void takeDamage(const DamageHit& hit) override { ApplyDamage(hit.amount, hit.attacker, hit.melee); }
    Vec3 damageCentre() const override;

    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<PlayerCharacter>& t);

private:
    // Whether the held weapon's block stops this hit.
    bool blocks(const KitWeapon& weapon, const GameObject& attacker, bool melee) const;

    PlayerCharacterHooks* hooks_ = nullptr;
};

} // namespace sf
