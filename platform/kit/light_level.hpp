#pragma once
// How lit a point of the running scene is, as an enemy's eye would judge it: the shown
// chapter's ambient (its `Environment`, scaled by its exposure), the brightest directional
// light unless something solid stands between the point and it, and the point and spot
// lights that reach it with a clear line. A light carried by the one looked at (a flashlight
// below the player) gives it away whatever the rest.
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

class Engine;
class GameObject;

struct LightLevel {
    float level = 0;          // about 3 in a desert noon, 1.5 at dusk, 0.5 under the moon
    bool carriedLight = false; // an enabled light below `carrier` shines
};

class Component;

// Measures the light; it keeps what it read of the shown atmosphere and its ray hits, so a
// reading allocates nothing once warm. It walks the scene's components: read it a few times
// a second, not every frame. One meter serves one scene (it remembers the shown atmosphere).
class LightMeter {
public:
    // The light at `point`; `carrier`'s own colliders cast no shadow and its lights are carried.
    LightLevel measure(Engine& engine, Vec3 point, const GameObject* carrier);

private:
    bool shadowed(Engine& engine, Vec3 from, Vec3 to, const GameObject* carrier);
    const Component* atmosphere_ = nullptr;
    float ambient_ = 0.3f, exposure_ = 1;
    std::vector<RaycastHit> hits_;
};

// 0 in full light (at or above `fullLight`) to 1 in the dark; 0 with a carried light.
float darknessOf(const LightLevel& light, float fullLight);

} // namespace sf
