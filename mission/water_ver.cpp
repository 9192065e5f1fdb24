/*
 * Computes the offset from total game time, not step by step: at the default speed 100 s give 0.5.
 */
#include "mission/water_ver.hpp"

#include "platform/core/time.hpp"

namespace sf {

void WaterVer::update() {
    if (!mesh) return;
    mesh->material().setTextureOffset("_MainTex", {0.0f, static_cast<float>(time().time) * scrollSpeed});
}

} // namespace sf
