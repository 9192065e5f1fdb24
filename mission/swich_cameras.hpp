#pragma once
// Three GUI buttons that switch between the high, medium and low camera set-ups.
#include "platform/core/fields.hpp"

namespace sf {

class SwichCameras : public Component {
    SF_COMPONENT(SwichCameras)
public:
    GameObject* CameraHigh = nullptr;
    GameObject* CameraMed = nullptr;
    GameObject* CameraLow = nullptr;

    void start() override;
    void onGUI() override;
    static void describe(TypeBuilder<SwichCameras>& t) {
        t.field("CameraHigh", &SwichCameras::CameraHigh)
            .field("CameraMed", &SwichCameras::CameraMed)
            .field("CameraLow", &SwichCameras::CameraLow);
    }

private:
    void showOnly(GameObject* shown);
};

} // namespace sf
