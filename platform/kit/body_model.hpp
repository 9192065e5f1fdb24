#pragma once
// The player's visible body, on the motor's visible-body object: seen only from outside (the
// camera rig's third-person view), together with the weapon model it holds (`weaponMesh`).
// In first person the body and that model are hidden, so they never block the view.
#include "platform/core/fields.hpp"

namespace sf {

class CameraRig;

class BodyModel : public Component {
    SF_COMPONENT(BodyModel)
public:
    GameObject* weaponMesh = nullptr; // the weapon model in the body's hands
    CameraRig* cameraRig = nullptr;   // the view that decides; the first rig in the scene when unset
    GameObject* bodyMesh = nullptr;   // the body's own model; the first child when unset

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<BodyModel>& t);

private:
    void show(bool visible);
    bool shown_ = true;
};

} // namespace sf
