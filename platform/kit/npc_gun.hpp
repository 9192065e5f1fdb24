#pragma once
// An enemy's gun: shots at a rate from a magazine, each a ray from the muzzle toward the aim
// point, off by up to the aim error; whatever damage receiver it strikes takes the damage
// (the player through PlayerCharacter's ApplyDamage, as an attack from the enemy). Each shot
// sounds, flashes at the muzzle and draws a tracer and an impact when the level has them.
#include <cstdint>

#include "platform/core/fields.hpp"

namespace sf {

class AudioClip;
class AudioSource;

class NpcGun : public Component {
    SF_COMPONENT(NpcGun)
public:
    float fireRate = 0.16f;        // seconds between shots
    int burstLength = 4;           // shots in a burst...
    float burstPause = 0.8f;       // ...then a pause this long
    float damage = 6;
    int magazineSize = 20;
    float reloadTime = 2.2f;
    float range = 80;
    // Not the enemies' own body parts, nor the volumes on layer 2 (the level's trigger volumes,
    // a door's doorway).
    std::uint32_t hitMask = ~((1u << 13) | (1u << 2));
    GameObject* muzzle = nullptr;        // where shots leave; unset: the gun's object
    GameObject* muzzleFlash = nullptr;   // shown for a moment with each shot, optional
    AudioClip* shotSound = nullptr;
    AudioClip* reloadSound = nullptr;
    AudioSource* source = nullptr;       // unset: the first audio source on the object or above

    // Fires one shot at `target` when the gun is ready; true when it fired.
    bool Fire(Vec3 target, float aimErrorDegrees, GameObject* shooter);
    void Reload();
    int bulletsLeft() const { return bulletsLeft_; }
    bool reloading() const { return reloading_; }
    double lastShotTime() const { return lastShot_; }

    void start() override;
    void update() override;
    static void describe(TypeBuilder<NpcGun>& t);

private:
    Sequence Reloading();

    int bulletsLeft_ = 0;
    int burstShots_ = 0;
    bool reloading_ = false;
    double lastShot_ = -1e9;
    double flashUntil_ = -1;
};

} // namespace sf
