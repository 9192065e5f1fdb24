/*
 * Switches the body and weapon models with the camera rig's third-person flag. start fills the
 * unset references and applies the state once; lateUpdate reapplies it only when the flag has
 * changed.
 */
#include "platform/kit/body_model.hpp"

#include "platform/core/engine.hpp"
#include "platform/kit/camera_rig.hpp"

namespace sf {

void BodyModel::start() {
    if (!cameraRig) cameraRig = engine().findObjectOfType<CameraRig>(true);
    if (!bodyMesh && !gameObject().children().empty()) bodyMesh = gameObject().children().front();
    show(cameraRig && cameraRig->thirdPersonActive);
}

void BodyModel::show(bool visible) {
    shown_ = visible;
    if (bodyMesh) bodyMesh->setActive(visible);
    if (weaponMesh) weaponMesh->setActive(visible);
}

void BodyModel::lateUpdate() {
    const bool outside = cameraRig && cameraRig->thirdPersonActive;
    // Without a rig, `outside` is false, so both models stay hidden.
    if (outside != shown_) show(outside);
}

void BodyModel::describe(TypeBuilder<BodyModel>& t) {
    t.field("weaponMesh", &BodyModel::weaponMesh)
        .field("cameraRig", &BodyModel::cameraRig)
        .field("bodyMesh", &BodyModel::bodyMesh);
}

} // namespace sf
