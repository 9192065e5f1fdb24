#include "mission/swich_cameras.hpp"

#include "platform/core/engine.hpp"

namespace sf {

void SwichCameras::start() { showOnly(CameraMed); }

void SwichCameras::onGUI() {
    const float y = engine().screenHeight - 40;
    // "PC Low" shows the medium set-up; the low one has the third button.
    if (engine().guiButton(240, y, 100, 25, "PC High")) showOnly(CameraHigh);
    if (engine().guiButton(125, y, 100, 25, "PC Low")) showOnly(CameraMed);
    if (engine().guiButton(10, y, 100, 25, "Mobile")) showOnly(CameraLow);
}

void SwichCameras::showOnly(GameObject* shown) {
    for (GameObject* camera : {CameraHigh, CameraMed, CameraLow})
        if (camera) camera->setActive(camera == shown);
}

} // namespace sf
