#pragma once
// A spent shell, thrown out of the ejection port by the weapon that fired it. The weapon takes
// it from the ObjectPool, gives it its impulse, sets the members below and calls Initialize
// last. The shell then spins, moves on with the player's own speed (so it does not hang behind
// a running player), rides with the weapon for its first physics step and flies free after
// that, clinks once when it lands (and more softly on a bounce or two), and goes back to the
// pool after `shellDuration` seconds of game time.
#include "platform/core/fields.hpp"
#include "platform/kit/object_pool.hpp"

namespace sf {

class AudioClip;
class AudioSource;
class KitWeapon;
class PlayerCharacter;
class Rigidbody;

class ShellCasing : public Component, public PoolListener {
    SF_COMPONENT(ShellCasing)
public:
    // --- set by the weapon before Initialize
    GameObject* playerObj = nullptr;         // the player who fired
    bool dzAiming = false;                   // fired in dead-zone aiming: free of the weapon at once
    GameObject* gunObj = nullptr;            // the weapon's object
    int RBPoolIndex = 0;                     // the pool index the shell came from
    Rigidbody* playerRigidbody = nullptr;    // the player's rigid body, if the player has one
    Rigidbody* shellRigidbody = nullptr;     // the shell's own rigid body (unset: the one on it)
    KitWeapon* weapon = nullptr;             // the weapon that fired; its spin and lifetime are used
    PlayerCharacter* playerCharacter = nullptr;

    // --- the shell's own settings (the weapon's values replace them at Initialize)
    float shellRotateUp = 0.25f, shellRotateSide = 0.25f; // spin about its up and side axes
    int shellDuration = 5;                   // seconds in the world before it is recycled
    AudioClip* landSound = nullptr;          // the clink on landing
    float landVolume = 0.5f;
    int bounceSounds = 2;                    // softer clinks after the first, at most this many
    float landSpeed = 0.6f;                  // downward speed lost in one step that counts as a landing

    // Starts the shell's flight from its present pose, keeping the impulse it has been given.
    void Initialize();
    // Game time of the last Initialize.
    double startTime() const { return startTime_; }
    // The shell has landed at least once since Initialize.
    bool landed() const { return clinks_ > 0; }
    bool flying() const { return flying_; }

    void spawned() override;
    void recycled() override;
    void fixedUpdate() override;
    void update() override;
    static void describe(TypeBuilder<ShellCasing>& t);

private:
    Rigidbody* body() const;

    double startTime_ = 0;
    bool flying_ = false;
    bool attached_ = false; // still under the weapon
    float lastVerticalSpeed_ = 0;
    int clinks_ = 0;
};

} // namespace sf
