// Shell ejection: the timed sequence "SpawnShell" throws a spent shell from the ejection port.
#include "platform/core/engine.hpp"
#include "platform/kit/body_model.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/shell_casing.hpp"
#include "platform/kit/weapon_mount.hpp"
#include "weapons/weapon_behavior.hpp"

namespace sf {

// Chooses the port by view, spawns from the pool there, then fills in the casing, parents, scales
// and pushes it. A missing pool, port or pooled object ends the sequence quietly. The view is read
// after the delay, so a switch of view during the wait counts.
Sequence WeaponBehavior::SpawnShell() {
    if (shellEjectDelay > 0) {
        co_await WaitSeconds{shellEjectDelay};
    }
    ObjectPool* pool = ObjectPool::of(engine());
    const bool outside = cameraRig && cameraRig->thirdPersonActive;
    if (outside) {
        shellEjectPos = bodyModel ? bodyModel->weaponMesh : nullptr;
    } else {
        const bool zoomed = playerCharacter && playerCharacter->zoomed;
        const bool deadzone = weaponMount && weaponMount->deadzoneZooming;
        // The zoom port needs all three: it is set, the player is zoomed, and deadzone zooming is
        // off.
        shellEjectPos = shellEjectPositionZoom && zoomed && !deadzone ? shellEjectPositionZoom : shellEjectPosition;
    }
    if (!pool || !shellEjectPos) co_return;
    shell = pool->Spawn(shellRBPoolIndex, shellEjectPos->position(), shellEjectPos->rotation());
    if (!shell) co_return;
    auto* casing = shell->getComponent<ShellCasing>();
    Rigidbody* body = shell->getComponent<Rigidbody>();
    if (casing) {
        casing->playerObj = playerObj;
        casing->dzAiming = lookController && lookController->dzAiming;
        casing->playerRigidbody = playerObj ? playerObj->getComponent<Rigidbody>() : nullptr;
        casing->weapon = this;
        casing->shellRigidbody = body;
        casing->playerCharacter = playerCharacter;
        casing->gunObj = &gameObject();
        casing->RBPoolIndex = shellRBPoolIndex;
    }
    if (shellEjectPosition && shellEjectPosition->parent()) shell->setParent(shellEjectPosition->parent(), true);
    // In third person a scale of 2 becomes 4, while a scale of 4 becomes 3.
    if (outside) shell->localScale = shellScale.x > 3 ? shellScale * 0.75f : shellScale * 2.0f;
    else shell->localScale = shellScale;
    const float a = random().range(0.0f, 1.0f);
    const float b = random().range(0.0f, 1.0f);
    const float c = random().range(0.0f, 1.0f);
    // Each axis has its own draw: side 0.7 to 1.1, up 0.6 to 1.1, forward 0.4 to 0.6 of its
    // setting.
    shellEjectDirection = {shellSide * (0.7f + 0.4f * a), shellUp * (0.6f + 0.5f * b), shellForward * (0.4f + 0.2f * c)};
    if (body) {
        // Only the shells doubled in size above get the stronger push.
        const float strength = shellForce * (outside && shellScale.x <= 3 ? 1.5f : 1.0f);
        body->addForce(gameObject().transformDirection(shellEjectDirection) * strength, ForceMode::Impulse);
    }
    // Comes last, once the fields, parent, scale and impulse are in place.
    if (casing) casing->Initialize();
}

} // namespace sf
