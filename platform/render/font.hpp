#pragma once
// A TrueType font baked once into a single-channel glyph atlas (Latin-1, 32..255), and
// text layout into screen-pixel glyph quads with alignment and "\n" line breaks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame.hpp"

namespace sf {

struct GlyphQuad {
    glm::vec4 rect;  // x, y (top-left, y down), width, height in screen pixels
    glm::vec4 uv;    // u0, v0, u1, v1
};

class Font {
public:
    static constexpr const char* defaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int atlasSize = 1024;
    static constexpr float bakeSize = 48.0f;  // pixel height the glyphs are baked at
    static constexpr int glyphPadding = 8;     // texels between glyphs: mip levels 0-3 stay apart
    static constexpr int mipLevels = 3;        // smallest level used: 1/8, text down to 6 pixels

    // Loads and bakes the font; on failure logs one line and returns false (text then draws nothing).
    bool load(const std::string& path = defaultPath);
    bool loaded() const { return loaded_; }
    // Glyph coverage, one byte per pixel, row 0 at the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Width in pixels of one line (no "\n") at the given pixel size.
    float lineWidth(std::string_view line, float pixelSize) const;
    // Distance between baselines at the given pixel size.
    float lineHeight(float pixelSize) const { return lineHeight_ * pixelSize / bakeSize; }
    // Appends the glyph quads of text laid out inside box (screen pixels) to out.
    void layout(std::string_view text, float pixelSize, glm::vec4 box, HAlign h, VAlign v,
                std::vector<GlyphQuad>& out) const;

private:
    struct Glyph { float x0, y0, x1, y1, xoff, yoff, advance; };
    // Decodes the next character (UTF-8, Latin-1 range; anything else becomes '?').
    static unsigned next(std::string_view s, std::size_t& i);
    const Glyph& glyph(unsigned c) const;

    bool loaded_ = false;
    std::vector<std::uint8_t> pixels_;
    std::array<Glyph, 224> glyphs_{};
    float ascent_ = 0.0f, lineHeight_ = 0.0f;
};

} // namespace sf
