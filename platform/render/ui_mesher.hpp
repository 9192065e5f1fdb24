#pragma once
// Turns resolved UI elements into triangles: images (with horizontal and radial fill),
// text and minimap icons, in screen pixels, split into batches by texture. Pure CPU
// work with reused buffers, so it can be checked without a GL context.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/font.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/sprite_atlas.hpp"

namespace sf {

struct UiVertex {
    glm::vec2 position;  // screen pixels, y down
    glm::vec2 uv;
    glm::vec4 color;
};

enum class UiTexture : std::uint8_t { Sprites, Glyphs };

struct UiBatch {
    UiTexture texture;
    std::uint32_t first, count;  // vertex range, triangles
};

class UiMesher {
public:
    UiMesher(const SpriteAtlas& atlas, const Font& font) : atlas_(atlas), font_(font) {}

    // Clears the buffers (capacity is kept).
    void begin();
    // Appends one element's triangles.
    void add(const UiElement& e, const std::vector<MinimapIcon>& icons);
    // Appends an image with fill in the given screen rect.
    void addImage(glm::vec4 rect, const UiImage& image);
    // Appends text in the given screen rect, sizes already in screen pixels.
    void addText(glm::vec4 rect, std::string_view text, float pixelSize, glm::vec4 color, HAlign h, VAlign v);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }

private:
    void triangle(UiTexture t, const UiVertex& a, const UiVertex& b, const UiVertex& c);
    void quad(UiTexture t, glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    void addRadial(glm::vec4 rect, glm::vec4 uv, glm::vec4 color, float amount);
    void addMinimap(glm::vec4 rect, const UiMinimap& map, float scale, const std::vector<MinimapIcon>& icons);

    const SpriteAtlas& atlas_;
    const Font& font_;
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    std::vector<GlyphQuad> glyphs_;
};

} // namespace sf
