/*
 * Turns a frame's particles, tracers and decals into textured triangles in world space, in one
 * list for each later draw. build() empties the lists, takes the camera's right and up axes once,
 * then works out a centre and two half-extent vectors per effect, which quad() expands into six
 * vertices. The lists stay valid until the next build().
 */
#include "platform/render/effect_mesher.hpp"

#include <cmath>

namespace sf {

void EffectMesher::quad(std::vector<EffectVertex>& out, glm::vec3 c, glm::vec3 right, glm::vec3 up,
                        SpriteId sprite, glm::vec4 color) {
    // The rect is read as left, top, right, bottom, so the bottom corners take uv.w and the top
    // corners uv.y.
    const glm::vec4 uv = atlas_.uv(sprite);
    const EffectVertex bl{c - right - up, {uv.x, uv.w}, color}, br{c + right - up, {uv.z, uv.w}, color};
    const EffectVertex tl{c - right + up, {uv.x, uv.y}, color}, tr{c + right + up, {uv.z, uv.y}, color};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

void EffectMesher::build(const FrameDescription& f) {
    decals_.clear();
    blended_.clear();
    additive_.clear();
    const glm::vec3 camRight = f.camera.rotation * glm::vec3{1, 0, 0};
    const glm::vec3 camUp = f.camera.rotation * glm::vec3{0, 1, 0};
    for (const ParticleDesc& p : f.particles) {
        const float h = p.size * 0.5f;
        std::vector<EffectVertex>& out = p.additive ? additive_ : blended_;
        if (glm::dot(p.streak, p.streak) > 1e-10f) {
            const glm::vec3 mid = p.position - p.streak * 0.5f;
            // Perpendicular to both the streak and the line of sight, so the ribbon shows its full
            // width.
            glm::vec3 side = glm::cross(p.streak, mid - f.camera.position);
            if (glm::dot(side, side) < 1e-12f) side = camRight;  // seen end-on
            quad(out, mid, glm::normalize(side) * h, p.streak * 0.5f, p.sprite, p.color);
        } else if (p.rotation != 0.0f) {
            const float c = std::cos(p.rotation), s = std::sin(p.rotation);
            quad(out, p.position, (camRight * c + camUp * s) * h, (camUp * c - camRight * s) * h, p.sprite, p.color);
        } else {
            quad(out, p.position, camRight * h, camUp * h, p.sprite, p.color);
        }
    }
    for (const TracerDesc& t : f.tracers) {
        const glm::vec3 along = t.to - t.from;
        // Anything shorter than 0.0001 units has no usable direction to normalise.
        if (glm::dot(along, along) < 1e-8f) continue;
        const glm::vec3 mid = (t.from + t.to) * 0.5f;
        glm::vec3 side = glm::cross(along, mid - f.camera.position);
        if (glm::dot(side, side) < 1e-10f) side = camRight;  // looking straight down the tracer
        side = glm::normalize(side) * (t.width * 0.5f);
        quad(additive_, mid, side, along * 0.5f, 0, t.color);
    }
    for (const DecalDesc& d : f.decals) {
        const glm::vec3 n = glm::normalize(d.normal);
        // A normal near vertical would give an almost zero cross product with +Y, so +X takes over
        // from |n.y| = 0.99.
        const glm::vec3 helper = std::abs(n.y) < 0.99f ? glm::vec3{0, 1, 0} : glm::vec3{1, 0, 0};
        const glm::vec3 right = glm::normalize(glm::cross(helper, n)) * (d.size * 0.5f);
        const glm::vec3 up = glm::cross(n, right);
        // A millimetre off the surface keeps the mark out of the wall's depth.
        quad(decals_, d.position + n * 0.002f, right, up, d.sprite, d.color);
    }
}

} // namespace sf
