#pragma once
// Generated surfaces: concrete, brick, plaster, wood planks, corrugated metal, rusted
// steel, sand, grass, gravel, snow, asphalt, water and welded plates of painted steel, each
// a tiling map of colour (gamma 2) with its relief in alpha, made from noise and patterns at
// start-up. The shader bends the normal by the relief's slope (bump mapping from screen-space
// derivatives, so no tangent frame or second texture read) and takes each surface's roughness
// from the table, lowered in the hollows. Layer 0 is "flat": white and level, so a material without a surface draws
// as its colour alone.
//
// Generation is deterministic; `SurfaceTextures::load` keeps the result in a cache file and
// reads it back on later runs instead of generating again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace sf {

struct SurfaceInfo {
    std::string_view name;
    float metresPerRepeat;  // how much of the world one copy of the texture covers
    float reliefMetres;     // depth of the relief from 0 to 1 in the height
    float roughness;        // 0 mirror .. 1 chalk
};

class SurfaceTextures {
public:
    static constexpr int size = 256;       // texels on a side
    static constexpr int count = 14;       // layers, the flat one included
    static constexpr std::uint32_t version = 6;  // bump when the recipes change: old caches are regenerated

    static const std::array<SurfaceInfo, count>& surfaces();
    // Layer of the surface of that name, 0 (flat) for an empty or unknown name.
    static std::uint32_t find(std::string_view name);

    // $XDG_CACHE_HOME/sablefront/surfaces.bin, else ~/.cache/sablefront/surfaces.bin.
    static std::string defaultCachePath();

    // Fills every layer: generated, or read from `cacheFile` when it holds this version's
    // data; a generated set is written there (atomically) unless the path is empty.
    // Returns true when the cache was used.
    bool load(const std::string& cacheFile);
    // Generates one layer (size*size*4 bytes: r, g, b, relief).
    static void generate(std::uint32_t layer, std::uint8_t* colorHeight);

    // A tiling sky map, side x side, two bytes a texel: cloud density and stars.
    static void cloudNoise(std::vector<std::uint8_t>& out, int side);

    // size*size*4 bytes per layer, layers one after another.
    const std::vector<std::uint8_t>& colorHeight() const { return color_; }
    // The mean colour of a layer, linear.
    glm::vec3 meanLinear(std::uint32_t layer) const { return mean_[layer]; }

private:
    void computeMeans();
    std::vector<std::uint8_t> color_;
    std::array<glm::vec3, count> mean_{};
};

} // namespace sf
