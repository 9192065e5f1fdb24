/*
 * Enters the kit's component types into the global ComponentRegistry, from the player and weapons
 * to effects, enemies and props. It keeps nothing itself; the result lives entirely in the
 * registry.
 */
#include "platform/kit/register.hpp"

#include "platform/kit/aim_assist.hpp"
#include "platform/kit/ammo_label.hpp"
#include "platform/kit/arrow_projectile.hpp"
#include "platform/kit/body_part_hitbox.hpp"
#include "platform/kit/breakable_prop.hpp"
#include "platform/kit/body_model.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/door.hpp"
#include "platform/kit/explosive_prop.hpp"
#include "platform/kit/fading_mark.hpp"
#include "platform/kit/muzzle_smoke.hpp"
#include "platform/kit/falling_apple.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/land_mine.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/nav_agent.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_gun.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/npc_pose.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/pooled_effect.hpp"
#include "platform/kit/shell_casing.hpp"
#include "platform/kit/side_bob.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/crosshair.hpp"
#include "platform/kit/damage_indicator.hpp"
#include "platform/kit/footstep_sounds.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/kit/weapon_mount.hpp"
#include "platform/kit/weapon_sway.hpp"

namespace sf {
// Anything that looks these types up in the registry needs this call to have run first. A new kit
// component needs its header included above and its own add here.
void registerKitComponents() {
    // Held by reference, so the adds reach the shared registry and not a local copy.
    auto& r = ComponentRegistry::global();
    r.add<PlayerCharacter>();
    r.add<PlayerInput>();
    // PlayerMotor finds PlayerInput on its own object in awake(), and PlayerCharacter when a
    // reload is pressed at a sprint, so the three are meant to sit together.
    r.add<PlayerMotor>();
    r.add<FootstepSounds>();
    r.add<Crosshair>();
    r.add<DamageIndicator>();
    r.add<LookController>();
    r.add<AimAssist>();
    r.add<CameraRig>();
    r.add<WeaponInventory>();
    r.add<ArrowProjectile>();
    r.add<ObjectPool>();
    r.add<PoolMember>();
    // PooledEffect returns itself through the engine's ObjectPool when its lifetime ends; without
    // a pool it stays where it is.
    r.add<PooledEffect>();
    r.add<FadingMark>();
    r.add<MuzzleSmoke>();
    r.add<ImpactEffects>();
    r.add<ShellCasing>();
    r.add<GrenadeProjectile>();
    // Enemies and the damage receivers.
    r.add<NpcController>();
    r.add<NpcHealth>();
    r.add<NavAgent>();
    r.add<NpcGun>();
    r.add<NpcPose>();
    r.add<BodyPartHitbox>();
    r.add<BreakableProp>();
    r.add<ExplosiveProp>();
    r.add<LandMine>();
    r.add<Door>();
    r.add<FallingApple>();
    r.add<SightsController>();
    r.add<SideBob>();
    r.add<WeaponSway>();
    r.add<WeaponMount>();
    r.add<BodyModel>();
    r.add<AmmoLabel>();
}
} // namespace sf
