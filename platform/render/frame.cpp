/*
 * Empties the frame's lists for refilling; camera, sun, fog, look and showStats keep their values.
 */
#include "platform/render/frame.hpp"

namespace sf {

void FrameDescription::clear() {
    lights.clear();
    meshes.clear();
    particles.clear();
    tracers.clear();
    decals.clear();
    ui.clear();
    minimapIcons.clear();
}

} // namespace sf
