/*
 * Bakes a TrueType font into one coverage atlas and lays text out as quads that sample it. load()
 * packs the glyphs at the bake size and stores their boxes, offsets and advances in that scale;
 * layout() and lineWidth() rescale them by pixelSize / bakeSize. Both walk a string through next()
 * and glyph(), so measured and drawn widths agree. Without a successful load(), layout() adds
 * nothing.
 */
#include "platform/render/font.hpp"

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/core/log.hpp"

namespace sf {

bool Font::load(const std::string& path) {
    loaded_ = false;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // A file that cannot be opened gives an empty buffer, which has to be caught before
    // stb_truetype reads the font header from it.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        log("font: cannot load " + path + ", text will not be drawn");
        return false;
    }
    pixels_.assign(static_cast<std::size_t>(atlasSize) * atlasSize, 0);
    // Glyphs packed apart by `glyphPadding` texels, so the atlas's smaller mip levels (what
    // small text on a small screen samples) never blend one glyph into the next.
    std::array<stbtt_packedchar, 224> baked{};
    stbtt_pack_context pack;
    bool packed = stbtt_PackBegin(&pack, pixels_.data(), atlasSize, atlasSize, 0, glyphPadding, nullptr) != 0;
    packed = packed && stbtt_PackFontRange(&pack, ttf.data(), 0, bakeSize, 32, static_cast<int>(baked.size()),
                                           baked.data()) != 0;
    if (packed) stbtt_PackEnd(&pack);
    if (!packed) {
        log("font: glyphs of " + path + " do not fit the atlas");
        return false;
    }
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const auto& b = baked[i];
        glyphs_[i] = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                      static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    ascent_ = static_cast<float>(ascent) * scale;
    // The descent is negative in font units, so subtracting it adds the depth below the baseline.
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
    loaded_ = true;
    return true;
}

unsigned Font::next(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && i < s.size()) {
        // Joins five bits of the lead byte with six of the next: 0xC3 0xA9 gives (3 << 6) | 0x29 =
        // 0xE9, which is 233.
        const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
        return cp <= 0xFF ? cp : '?';
    }
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    // The loop above swallows the remaining continuation bytes, so a longer sequence becomes one
    // question mark and not several.
    return '?';
}

const Font::Glyph& Font::glyph(unsigned c) const {
    // Keeps the index within the 224 baked glyphs; a control character also shows as a question
    // mark.
    if (c < 32 || c > 255) c = '?';
    return glyphs_[c - 32];
}

float Font::lineWidth(std::string_view line, float pixelSize) const {
    float w = 0.0f;
    for (std::size_t i = 0; i < line.size();) w += glyph(next(line, i)).advance;
    return w * pixelSize / bakeSize;
}

void Font::layout(std::string_view text, float pixelSize, glm::vec4 box, HAlign h, VAlign v,
                  std::vector<GlyphQuad>& out) const {
    if (!loaded_ || text.empty()) return;
    const float k = pixelSize / bakeSize;
    std::size_t lines = 1;
    // One line more than there are breaks: "a\nb" counts 2, and a trailing break adds an empty
    // line.
    for (char ch : text) lines += ch == '\n';
    const float blockHeight = lineHeight(pixelSize) * static_cast<float>(lines);
    float top = box.y;
    if (v == VAlign::Middle) top = box.y + (box.w - blockHeight) * 0.5f;
    if (v == VAlign::Bottom) top = box.y + box.w - blockHeight;
    const float inv = 1.0f / atlasSize;
    std::size_t start = 0;
    for (std::size_t row = 0; row < lines; ++row) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = lineWidth(line, pixelSize);
        float x = box.x;
        if (h == HAlign::Center) x = box.x + (box.z - width) * 0.5f;
        if (h == HAlign::Right) x = box.x + box.z - width;
        const float baseline = top + lineHeight(pixelSize) * static_cast<float>(row) + ascent_ * k;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph& g = glyph(next(line, i));
            // A glyph without ink, such as a space, adds no quad but still moves the pen.
            if (g.x1 > g.x0) {
                // On whole pixels: a stroke thinner than a pixel, placed between two, would
                // spread into both at a fraction of its ink and all but vanish.
                out.push_back({{std::round(x + g.xoff * k), std::round(baseline + g.yoff * k), (g.x1 - g.x0) * k, (g.y1 - g.y0) * k},
                               {g.x0 * inv, g.y0 * inv, g.x1 * inv, g.y1 * inv}});
            }
            x += g.advance * k;
        }
        // Steps over the break. After the last row this lies beyond the text, but the row count
        // ends the loop before substr() sees it.
        start = end + 1;
    }
}

} // namespace sf
