#pragma once
// World-space effect geometry: camera-facing particle billboards, tracer ribbons that
// turn their flat side to the camera, and bullet-mark quads lying on their surface.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame.hpp"
#include "platform/render/sprite_atlas.hpp"

namespace sf {

struct EffectVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

class EffectMesher {
public:
    explicit EffectMesher(const SpriteAtlas& atlas) : atlas_(atlas) {}

    // Rebuilds the three vertex lists for this frame (capacity is kept).
    void build(const FrameDescription& frame);

    const std::vector<EffectVertex>& decals() const { return decals_; }      // alpha-blended
    const std::vector<EffectVertex>& blended() const { return blended_; }    // alpha-blended particles
    const std::vector<EffectVertex>& additive() const { return additive_; }  // additive particles and tracers

private:
    void quad(std::vector<EffectVertex>& out, glm::vec3 centre, glm::vec3 right, glm::vec3 up,
              SpriteId sprite, glm::vec4 color);

    const SpriteAtlas& atlas_;
    std::vector<EffectVertex> decals_, blended_, additive_;
};

} // namespace sf
