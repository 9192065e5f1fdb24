/*
 * Adds up the light at one point in a single walk over the scene's components, then judges it
 * against a full-light level. The walk picks the atmosphere and the strongest sun and sums the
 * local lights as it meets them; the sun is added afterwards, because the strongest is known only
 * at the end. Sun and local lights share one ray test, which reuses the meter's hit buffer.
 * darknessOf turns the result into a share from 0 to 1.
 */
#include "platform/kit/light_level.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

namespace {

constexpr std::uint32_t kShadowMask = ~(1u << 13); // the enemies' body parts cast no shadow here

// The weights add up to 1, so white at 1 gives 1, while pure green gives 0.7152 and pure blue only
// 0.0722.
float luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

float luminanceOf(const json& rgb) {
    if (!rgb.is_array() || rgb.size() < 3) return 0;
    return luminance({rgb[0].get<float>(), rgb[1].get<float>(), rgb[2].get<float>(), 1});
}

bool shown(const Component& c) { return !c.destroyPending() && c.isActiveAndEnabled(); }

} // namespace

// Whether a solid collider that is not the carrier's stands between `from` and `to`.
bool LightMeter::shadowed(Engine& engine, Vec3 from, Vec3 to, const GameObject* carrier) {
    const Vec3 offset = to - from;
    const float distance = glm::length(offset);
    // Points this close count as unshadowed, which also keeps the division below away from zero.
    if (distance < 1e-3f) return false;
    hits_.clear();
    physics::raycastAll(engine, from, offset / distance, distance, hits_, kShadowMask);
    for (const RaycastHit& h : hits_) {
        const Collider* c = h.collider;
        if (!c || c->isTrigger()) continue;
        const GameObject* o = h.gameObject();
        // Skips the carrier and everything below it, then goes on to the later hits, since a wall
        // may stand behind its body.
        if (carrier && o && (o == carrier || o->isChildOf(*carrier))) continue;
        return true;
    }
    return false;
}

LightLevel LightMeter::measure(Engine& engine, Vec3 point, const GameObject* carrier) {
    LightLevel out;
    const Component* env = nullptr;
    const Light* sun = nullptr;
    float local = 0;
    for (Component* c : engine.allComponents()) {
        if (!env && c->typeName() == "Environment" && shown(*c)) env = c;
        auto* l = dynamic_cast<const Light*>(c);
        if (!l || !shown(*l) || !(l->intensity > 0)) continue;
        const GameObject& o = l->gameObject();
        if (l->type == LightType::Directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
            continue;
        }
        if (carrier && (&o == carrier || o.isChildOf(*carrier))) {
            out.carriedLight = true;
            continue;
        }
        const Vec3 to = point - o.position();
        const float d = glm::length(to);
        if (!(d < l->range)) continue;
        // The angle is the full cone, so half is compared: 60 degrees accepts directions whose dot
        // product is at least cos 30, about 0.87. Within a millimetre of the lamp there is no
        // usable direction and the cone is not tested.
        if (l->type == LightType::Spot && d > 1e-3f &&
            glm::dot(to / d, o.forward()) < std::cos(glm::radians(l->spotAngle * 0.5f)))
            continue;
        // Squared when added: at 5 of a range of 10 the falloff is 0.5 and the light gives a
        // quarter of its strength. The ray is cast only after range and cone have passed.
        const float falloff = 1 - d / l->range;
        if (shadowed(engine, o.position(), point, carrier)) continue;
        local += l->intensity * luminance(l->color) * falloff * falloff;
    }
    // The chapter's atmosphere lives above the kit: its ambient and exposure are read by
    // name, once for each atmosphere that comes into view.
    if (env && env != atmosphere_) {
        atmosphere_ = env;
        try {
            ambient_ = luminanceOf(readField(*env, "ambient"));
            const json e = readField(*env, "exposure");
            exposure_ = e.is_number() ? e.get<float>() : 1.0f;
        } catch (const std::exception&) {
            // Either read may throw after ambient_ has been set, so both values go back to the
            // defaults together.
            ambient_ = 0.3f;
            exposure_ = 1;
        }
    }
    const float ambient = env ? ambient_ : 0.3f;
    const float exposure = env ? exposure_ : 1.0f;
    float sunlight = 0;
    if (sun && !shadowed(engine, point, point - sun->gameObject().forward() * 200.0f, carrier)) {
        // Straight down (y -1) clamps to 1, y -0.3 gives 0.5, a level sun 0.2, and one shining
        // upwards at 0.2 or more gives nothing.
        const float height = std::clamp(0.2f - sun->gameObject().forward().y, 0.0f, 1.0f); // low suns light less
        sunlight = sun->intensity * luminance(sun->color) * height;
    }
    out.level = (ambient + sunlight + local) * exposure;
    return out;
}

float darknessOf(const LightLevel& light, float fullLight) {
    if (light.carriedLight) return 0;
    // A full-light level of zero or less counts as fully lit and avoids the division.
    if (!(fullLight > 0)) return 0;
    // With fullLight 1, a level of 0.25 gives a darkness of 0.75.
    return std::clamp(1 - light.level / fullLight, 0.0f, 1.0f);
}

} // namespace sf
