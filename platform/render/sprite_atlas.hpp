#pragma once
// The sprite atlas: every UI and effect sprite, drawn by our own code into one RGBA
// image at start-up. Shapes are rasterised with 4x4 supersampling from exact coverage
// tests, so the atlas is identical byte for byte on every run and machine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame.hpp"

namespace sf {

class SpriteAtlas {
public:
    static constexpr int cellSize = 64;  // pixels per sprite cell
    static constexpr int size = 512;     // atlas width and height in pixels

    // Draws the built-in sprites ("ui/white" is id 0).
    SpriteAtlas();

    // The id of a named sprite, or 0 ("ui/white") when there is no such sprite.
    SpriteId find(std::string_view name) const;
    // True when a sprite of that name exists.
    bool contains(std::string_view name) const;
    // The sprite's UV rect in the atlas: u0, v0, u1, v1 (v0 at the top row).
    glm::vec4 uv(SpriteId id) const;
    // Every sprite name, in id order.
    const std::vector<std::string>& names() const { return names_; }
    // RGBA8 pixels, row 0 at the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    class Canvas;
    void add(std::string name, void (*draw)(Canvas&));
    void addWeaponIcons();

    std::vector<std::string> names_;
    std::vector<glm::vec4> uvs_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace sf
