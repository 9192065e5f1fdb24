// The shot sequence "FireOneShot": the swing or the kick, the bullet, and every pellet's aim,
// hit test, melee test or projectile launch; the spread of a pellet and what its hit does.
#include "platform/anim/scene/animation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/arrow_projectile.hpp"
#include "platform/kit/body_model.hpp"
#include "platform/kit/body_part_hitbox.hpp"
#include "platform/kit/breakable_prop.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/explosive_prop.hpp"
#include "platform/kit/falling_apple.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/land_mine.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/physics/scene/character_controller.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_clips.hpp"
#include "weapons/weapon_rules.hpp"

namespace sf {

namespace {

// The object a hit belongs to for its tag: the body's object when the collider has one.
GameObject* taggedObject(const RaycastHit& hit) {
    if (hit.rigidbody) return &hit.rigidbody->gameObject();
    return hit.collider ? &hit.collider->gameObject() : nullptr;
}

} // namespace

// Returns the weapon's forward vector with a random sideways and upward offset, and leaves the
// spread used in shotSpreadAmt. The two offsets are drawn independently, so pellets fill a square
// rather than a circle. The result is not normalized: it is slightly longer than 1 whenever there
// is an offset.
Vec3 WeaponBehavior::SprayDirection() {
    const bool zoomed = playerCharacter && playerCharacter->zoomed;
    const bool crouched = playerMotor && playerMotor->crouched;
    // Semi-automatic fire counts towards the spread only on weapons whose fire mode can be
    // selected.
    shotSpreadAmt = weapon_rules::spreadAmount(shotSpread, zoomed, melee(), fireModeSelectable && semiAuto, crouched);
    const float g = weapon_rules::recoilGrowth(useRecoilIncrease, bulletsJustFired, shotsBeforeRecoil, aimDirRecoilIncrease);
    const float u = random().range(0.0f, 1.0f);
    const float v = random().range(0.0f, 1.0f);
    // 1 - 2u turns a draw from 0..1 into 1..-1. With g = 1, a spread of 0.04 and u = 0.25, x is
    // 0.02.
    const float x = g * shotSpreadAmt * (1 - 2 * u);
    const float y = g * shotSpreadAmt * (1 - 2 * v);
    const GameObject& w = myTransform ? *myTransform : gameObject();
    return w.forward() + w.right() * x + w.up() * y;
}

// Applies one hit in a fixed order: push, damage by the struck object's layer, then the visible
// impact. Damage goes to whichever components the object carries, and marked() tells the player
// character after each one that was damaged. The vector directionArg need not be of unit length,
// and its length scales the push.
void WeaponBehavior::HitObject(const RaycastHit& hit, Vec3 directionArg, bool isSecondCast) {
    if (!hit.collider) return;
    GameObject& struck = hit.collider->gameObject();
    // True for any weapon with a swing delay, and for an offhand blow from a gun; the impact
    // effects use it to tell a blow from a bullet.
    const bool meleeHit = meleeSwingDelay != 0 || meleeActive;

    if (hit.rigidbody && hit.rigidbody->useGravity) {
        const float step = time().fixedDeltaTime > 0 ? time().fixedDeltaTime : 0.02f;
        // The push is scaled against the physics step: at 0.02 the divisor is 2, so a force of 10
        // along a unit vector pushes with 5. The fallback step above keeps the divisor from being
        // zero.
        hit.rigidbody->addForceAtPosition(static_cast<float>(force) * directionArg / (step * 100.0f), hit.point);
    }
    damageAmt = meleeActive ? offhandMeleeDamage : static_cast<float>(damage);
    const Vec3 cameraPosition = mainCamTransform ? mainCamTransform->position() : gameObject().position();
    auto marked = [this] {
        if (playerCharacter) playerCharacter->UpdateHitTime();
    };
    switch (struck.layer) {
    case 13: {
        auto* controller = struck.getComponent<NpcController>();
        // Nothing is damaged through a disabled controller. Whole-body health looks for the
        // controller on the struck object itself, while a body part below asks the controller it
        // points to.
        if (auto* health = struck.getComponent<NpcHealth>(); health && controller && controller->enabled()) {
            health->ApplyDamage(damageAmt, directionArg, cameraPosition, myTransform, true, false, nullptr, 0);
            marked();
        }
        if (auto* part = struck.getComponent<BodyPartHitbox>(); part && part->npcController && part->npcController->enabled()) {
            part->ApplyDamage(damageAmt, directionArg, cameraPosition, myTransform, true, false);
            marked();
        }
        break;
    }
    case 1:
        if (auto* prop = struck.getComponent<BreakableProp>()) {
            prop->ApplyDamage(damageAmt);
            marked();
        }
        break;
    case 0:
        // The apple test stands apart from the chain after it. Within that chain the first match
        // wins, so a breakable prop is not also treated as a barrel or a mine.
        if (auto* apple = struck.getComponent<FallingApple>()) {
            apple->ApplyDamage(damageAmt);
            marked();
        }
        if (auto* prop = struck.getComponent<BreakableProp>()) {
            prop->ApplyDamage(damageAmt);
            marked();
        } else if (auto* barrel = struck.getComponent<ExplosiveProp>()) {
            barrel->ApplyDamage(damageAmt);
            marked();
        } else if (auto* mine = struck.getComponent<LandMine>()) {
            mine->ApplyDamage(damageAmt);
            marked();
        }
        break;
    default:
        break;
    }
    // A hit found beyond a water surface ends here: it has pushed and damaged, but shows no impact
    // and leaves no mark.
    if (isSecondCast) return;

    if (struck.tag == "Flesh") {
        if (isSniper && actionCamera) {
            actionCamera->setActive(true);
            const Vec3 victim = struck.position();
            // The position must be set before the rotation, which is worked out from it. A victim
            // at (10, 0, 10) puts the camera at (15, 3, 15), looking back along (-5, -3, -5).
            actionCamera->setPosition(victim + Vec3{5, 3, 5});
            actionCamera->setRotation(lookRotation(glm::normalize(victim - actionCamera->position())));
            startSequence("ActionCamera", ActionCamera());
            // The body is thrown back along the shot, the harder the stronger the rifle.
            if (Rigidbody* body = hit.collider->attachedRigidbody(); body && glm::length(directionArg) > 0)
                body->addForceAtPosition(glm::normalize(directionArg) * pushForce, hit.point);
        }
        ++hitCount;
        // FireOneShot zeroes the count for each shot, so of several pellets in flesh only the
        // first shows an impact. The later ones have already done their damage above.
        if (hitCount > 1) return;
        if (impactEffects) impactEffects->SpawnImpact(hit.collider, hit.point, false, meleeHit, hit.normal);
        // Flesh returns before the bullet mark is placed.
        return;
    }
    if (impactEffects) impactEffects->SpawnImpact(hit.collider, hit.point, false, meleeHit, hit.normal);
    // A trigger collider shows the impact but carries no mark.
    if (hit.collider->isTrigger()) return;
    if (impactEffects) impactEffects->PlaceBulletMark(hit, meleeHit);
}

// Handles a bullet's hit and, where it struck water, looks for what lies beneath and hits that as
// well. Only the bullet rays in tracePellet come through here; melee calls HitObject directly and
// so stops at the surface.
void WeaponBehavior::resolve(const RaycastHit& hit, Vec3 directionArg) {
    HitObject(hit, directionArg, false);
    // Water is recognised by the tag of the rigidbody's object if there is one, whereas HitObject
    // reads tag and layer from the collider's own object.
    GameObject* tagged = taggedObject(hit);
    if (!tagged || tagged->tag != "Water") return;
    RaycastHit below;
    // The second ray starts at the surface and follows the current pellet's spray. liquidMask
    // leaves out layer 18, which bulletMask may include.
    if (physics::raycast(engine(), hit.point, direction, range, below, liquidMask)) HitObject(below, directionArg, true);
}

// Runs one attack from animation to hit tests. Swings wait out their delay before anything is
// traced, while gunshots spend ammunition and trace at once. The offhand state is read once, ahead
// of the waits, so this sequence keeps to its branch; tracePellet asks for it again when it runs,
// so the state has to last until then.
Sequence WeaponBehavior::FireOneShot() {
    const bool offhand = offhandAttack();
    if (offhand && playerMotor && playerMotor->sprintActive) {
        co_await WaitSeconds{0.15};
    }
    hitCount = 0;
    if (melee() || offhand) {
        const bool canBackstab = playerCharacter && playerCharacter->canBackstab;
        // swingSide alternates the swings: false plays the left one and sets it, true plays the
        // right one and clears it. A possible backstab forces the right swing. An offhand blow
        // borrows the left camera clip but leaves swingSide alone, so the alternation carries on
        // afterwards.
        if (offhand || (!swingSide && !canBackstab)) {
            clips::rewind(CameraAnimationComponent, "CameraMeleeSwingLeft");
            clips::setSpeed(CameraAnimationComponent, "CameraMeleeSwingLeft", 1.6f);
            clips::crossFade(CameraAnimationComponent, "CameraMeleeSwingLeft", 0.35f);
            if (offhand) {
                if (WeaponAnimationComponent && WeaponAnimationComponent->HasClip("Melee")) {
                    clips::rewind(WeaponAnimationComponent, "Melee");
                    clips::setSpeed(WeaponAnimationComponent, "Melee", meleeAnimSpeed);
                    clips::crossFade(WeaponAnimationComponent, "Melee", 0.1f);
                }
            } else {
                clips::rewind(WeaponAnimationComponent, "MeleeSwingLeft");
                clips::setSpeed(WeaponAnimationComponent, "MeleeSwingLeft", fireAnimSpeed);
                clips::crossFade(WeaponAnimationComponent, "MeleeSwingLeft", 0.1f);
                swingSide = true;
            }
        } else {
            clips::rewind(CameraAnimationComponent, "CameraMeleeSwingRight");
            clips::setSpeed(CameraAnimationComponent, "CameraMeleeSwingRight", 1.7f);
            clips::crossFade(CameraAnimationComponent, "CameraMeleeSwingRight", 0.35f);
            clips::rewind(WeaponAnimationComponent, "MeleeSwingRight");
            clips::setSpeed(WeaponAnimationComponent, "MeleeSwingRight", fireAnimSpeed);
            clips::crossFade(WeaponAnimationComponent, "MeleeSwingRight", 0.1f);
            swingSide = false;
        }
        // The hit tests follow this wait, so a blow lands that long after its swing begins and
        // strikes whatever is in reach by then.
        const double delay = offhand ? offhandMeleeDelay : meleeSwingDelay;
        co_await WaitSeconds{delay};
    } else {
        if (useWeaponKick) {
            clips::rewind(WeaponAnimationComponent, "Fire");
            clips::setSpeed(WeaponAnimationComponent, "Fire", fireAnimSpeed);
            clips::crossFade(WeaponAnimationComponent, "Fire", fireAnimFadeSpeed);
            WeaponKick();
        }
        // One round is taken per shot, however many pellets it has: eight pellets still cost one.
        // Weapons that do not reload draw straight from ammo instead of a clip.
        if (doReload) --bulletsLeft;
        else --ammo;
        if (burstFire) ++burstShotsFired;
    }
    // tracePellet dereferences the camera without a test and relies on this check.
    if (projectileCount < 1 || !mainCamTransform || !playerObj) co_return;
    const Vec3 aimOrigin = playerObj->position() + playerObj->up() * 0.8f;
    for (int pellet = 0; pellet < projectileCount; ++pellet) {
        tracePellet(aimOrigin);
        // An offhand blow is traced once, even when the gun in hand fires many pellets.
        if (offhand) break;
    }
}

// Aims and resolves one pellet. It first sets direction (the spray) and lookDirection (from the
// player towards the point the camera aims at), then takes one of three ways: launch a projectile,
// cast a bullet ray, or sweep for a melee hit. launchProjectile reads both vectors, so they must
// be set before it is called.
void WeaponBehavior::tracePellet(Vec3 aimOrigin) {
    const GameObject& cam = *mainCamTransform;
    const Vec3 camPos = cam.position();
    const bool offhand = offhandAttack();
    const bool outside = cameraRig && cameraRig->thirdPersonActive;
    const bool dz = lookController && lookController->dzAiming;

    direction = SprayDirection();
    const float d = glm::length(aimOrigin - camPos);
    RaycastHit hit;
    // Adding the camera's forward vector halves the effect of the spray: with both vectors
    // aligned, a sideways offset of 0.04 is spread over a length of 2. On a miss that same length
    // puts the target about 40 units out.
    const Vec3 aimRay = cam.forward() + direction;
    // The ray starts as far ahead of the camera as the player's aim origin is from it, so in third
    // person it skips what lies between the camera and the player.
    const Vec3 target = physics::raycast(engine(), camPos + cam.forward() * d, aimRay, range, hit, bulletMask)
                            ? hit.point
                            : camPos + aimRay * 20.0f;
    // Normalizing a zero vector would give NaN, hence the fallback when the target coincides with
    // the aim origin.
    lookDirection = glm::length(target - aimOrigin) > 0 ? glm::normalize(target - aimOrigin) : cam.forward();

    // Pool index 0 stands for a weapon without projectiles. An offhand blow never launches one.
    if (projectilePoolIndex != 0 && !offhand) {
        launchProjectile();
        return;
    }
    if (!melee() && !offhand) {
        if (outside) {
            // The bullet leaves from the player, not the camera, so an obstacle in front of the
            // player stops it even if the camera sees past it.
            if (physics::raycast(engine(), aimOrigin, lookDirection, range, hit, bulletMask)) resolve(hit, lookDirection);
        } else {
            // The ray follows the summed vector only under dzAiming, but resolve is given the sum
            // in both cases, and that sets the strength of the push.
            const Vec3 along = dz ? weaponLookDirection + direction : direction;
            if (physics::raycast(engine(), camPos, along, range, hit, bulletMask)) resolve(hit, weaponLookDirection + direction);
        }
        // A tracer is drawn whether or not the ray hit anything.
        if (useTracers && impactEffects) {
            if (outside) {
                const GameObject* model = bodyModel ? bodyModel->weaponMesh : nullptr;
                if (model) impactEffects->DrawTracer(lookDirection, model->position() + model->up() * 0.2f);
            } else {
                const Vec3 start = camPos + cam.right() * tracerOffset.x + cam.up() * tracerOffset.y +
                                   cam.forward() * smokeForward + weaponLookDirection * tracerOffset.z;
                impactEffects->DrawTracer(weaponLookDirection + direction, start);
            }
        }
        return;
    }

    rangeAmt = offhand ? offhandMeleeRange : range;
    const float capsuleRadius = capsule ? capsule->localHalfExtents().x : 0.4f;
    // A capsule half-width of 0.5 gives a sweep radius of 0.15; without a capsule it is 0.12.
    const float radius = 0.3f * capsuleRadius;
    const float heightMod = playerMotor ? playerMotor->playerHeightMod : 1.0f;
    if (outside) {
        const float zoomDistance = cameraRig ? cameraRig->zoomDistance : 0.0f;
        // The thick sweep goes first and the thin ray is tried only if it misses, so hit belongs
        // to the cast that succeeded. The camera's distance is added to the reach: range 2, zoom
        // distance 3 and height factor 1 sweep 6 units, and the ray covers 5.
        if (physics::sphereCast(engine(), camPos, radius, cam.forward(), rangeAmt + zoomDistance + rangeAmt * heightMod * 0.5f,
                                hit, bulletMask) ||
            physics::raycast(engine(), camPos, cam.forward(), rangeAmt + zoomDistance, hit, bulletMask))
            HitObject(hit, cam.forward(), false);
    } else {
        const Vec3 along = weaponLookDirection + direction;
        // With the same range of 2 the first-person sweep reaches 3 units and the ray 2.
        if (physics::sphereCast(engine(), camPos, radius, along, rangeAmt + rangeAmt * heightMod * 0.5f, hit, bulletMask) ||
            physics::raycast(engine(), camPos, along, rangeAmt, hit, bulletMask))
            HitObject(hit, direction, false);
    }
}

// Launches a pooled projectile from the player in third person, or from the camera otherwise, with
// damage, force and fuse drawn from how long fire was held. If the pool yields nothing, it returns
// with the hold values untouched.
void WeaponBehavior::launchProjectile() {
    ObjectPool* pool = ObjectPool::of(engine());
    if (!pool || !mainCamTransform || !playerObj) return;
    const bool dz = lookController && lookController->dzAiming;
    const bool outside = cameraRig && cameraRig->thirdPersonActive;
    const float s = dz ? 0.5f : projSpawnForward;
    Vec3 position;
    Quat rotation;
    if (outside) {
        position = playerObj->position() + playerObj->forward() * s + playerObj->up() * 0.8f;
        rotation = playerObj->rotation();
    } else {
        position = mainCamTransform->position() + mainCamTransform->forward() * s;
        rotation = mainCamTransform->rotation();
    }
    projectile = pool->Spawn(projectilePoolIndex, position, rotation);
    if (!projectile) return;
    // Spawned this close, the projectile could otherwise collide with the player who launched it.
    if (auto* own = projectile->getComponent<Collider>(); own && playerMotor && playerMotor->capsule())
        physics::ignoreCollision(engine(), *own, *playerMotor->capsule());
    if (auto* arrow = projectile->getComponent<ArrowProjectile>()) {
        arrow->Initialize();
        arrow->damageAddAmt = arrow->damageAdd * fireHoldMult;
        // Works out to fireHoldMult, or 0 when there is no force to divide by: 30 * 0.5 / 30 is
        // 0.5.
        arrow->velFactor = projectileForce != 0 ? projectileForce * fireHoldMult / projectileForce : 0.0f;
        arrow->objectPoolIndex = projectilePoolIndex;
        const auto* camera = mainCamTransform->getComponent<Camera>();
        const bool nearCamera = camera && camera->nearClipPlane < 0.1f;
        arrow->visibleDelay = (nearCamera || outside) && !dz ? 0.2f : 0.0f;
    }
    projBody = projectile->getComponent<Rigidbody>();
    if (projBody) {
        // A reused body may still carry motion from its last flight; clearing it leaves the
        // impulse below as the sole source of speed.
        projBody->setVelocity(Vec3{0});
        projBody->setAngularVelocity(Vec3{0});
        projectileForceAmt = weapon_rules::throwForce(projectileForce, fireHoldMult, minimumProjForce, pullProjectileForce);
        projBody->addForce((outside ? lookDirection : direction) * projectileForceAmt, ForceMode::Impulse);
        if (projRotUp > 0 || projRotSide > 0) {
            projBody->maxAngularVelocity = 10;
            // Each spin is drawn between its setting and one and a half times that: 4 gives 4 to
            // 6.
            projBody->addRelativeTorque(kUp * random().range(projRotSide, 1.5f * projRotSide));
            projBody->addRelativeTorque(kRight * random().range(projRotUp, 1.5f * projRotUp));
        }
    }
    if (auto* grenade = projectile->getComponent<GrenadeProjectile>()) grenade->fuseTimeAmt = weapon_rules::grenadeFuse(fuseTime, fireHoldMult);
    // Cleared last, since the arrow's damage, the throw force and the grenade's fuse all read the
    // hold multiplier above.
    fireHoldTimer = 0;
    fireHoldMult = 0;
}

} // namespace sf
