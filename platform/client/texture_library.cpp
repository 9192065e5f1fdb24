/*
 * Makes 64 by 64 textures from a material's texture name and remembers each by that name. A lookup
 * returns the known id or computes the pixels, uploads them and stores the new id, so the cost
 * falls on the first use.
 */
#include "platform/client/texture_library.hpp"

#include <cmath>
#include <cstdint>

#include "platform/render/gl_renderer.hpp"

namespace sf {
namespace {

constexpr int size = 64;

// Clamps before scaling, so a value outside 0 to 1 cannot wrap round; 0.5 becomes 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); }

// Values repeat every `size` pixels on both axes so the texture tiles seamlessly.
glm::vec3 texel(std::string_view name, int x, int y) {
    const float u = static_cast<float>(x) / size * 6.2831853f, v = static_cast<float>(y) / size * 6.2831853f;
    // Water is tested first, so a name holding both words gets water. The angles enter the sines
    // only in whole multiples, which makes opposite edges meet.
    if (name.find("water") != std::string_view::npos) {
        const float w = 0.5f + 0.25f * std::sin(u * 2 + std::sin(v) * 1.5f) + 0.25f * std::sin(v * 3 + u);
        return {0.12f + 0.1f * w, 0.3f + 0.15f * w, 0.45f + 0.25f * w};
    }
    if (name.find("grass") != std::string_view::npos) {
        const auto h = static_cast<std::uint32_t>(x * 73856093) ^ static_cast<std::uint32_t>(y * 19349663);
        const float n = static_cast<float>((h * 2654435761u) >> 24) / 255.0f;
        return {0.25f + 0.1f * n, 0.45f + 0.2f * n, 0.2f + 0.05f * n};
    }
    // Squares are 8 pixels wide, and the even count of 8 per side keeps the pattern unbroken
    // across tiles.
    const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
    return glm::vec3{dark ? 0.7f : 0.9f};
}

} // namespace

TextureId TextureLibrary::find(std::string_view name) {
    if (name.empty()) return 0;
    for (const auto& [n, id] : textures_)
        if (n == name) return id;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec3 c = texel(name, x, y);
            auto* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    const TextureId id = renderer_.addTexture(size, size, rgba.data(), true);
    textures_.emplace_back(std::string(name), id);
    return id;
}

} // namespace sf
