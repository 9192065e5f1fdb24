/*
 * Builds one vertex list and a list of batches that index ranges of it. Each element is dispatched
 * by kind, and images, glyphs and minimap icons all end up in the same triangle routine, which
 * opens a batch whenever the texture changes. Triangles stay in the order they were added, so
 * later elements follow earlier ones. Call begin before a new set of elements, or the previous
 * ones remain in the buffers.
 */
#include "platform/render/ui_mesher.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sf {

void UiMesher::begin() {
    vertices_.clear();
    batches_.clear();
}

void UiMesher::triangle(UiTexture t, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    // Only the last batch can be extended; reusing an earlier one would break its contiguous range
    // and the element order. Sprites, glyphs, sprites therefore makes three batches.
    if (batches_.empty() || batches_.back().texture != t)
        batches_.push_back({t, static_cast<std::uint32_t>(vertices_.size()), 0});
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    batches_.back().count += 3;
}

void UiMesher::quad(UiTexture t, glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    const UiVertex tl{{r.x, r.y}, {uv.x, uv.y}, color}, tr{{r.x + r.z, r.y}, {uv.z, uv.y}, color};
    const UiVertex bl{{r.x, r.y + r.w}, {uv.x, uv.w}, color}, br{{r.x + r.z, r.y + r.w}, {uv.z, uv.w}, color};
    triangle(t, tl, tr, br);
    triangle(t, tl, br, bl);
}

void UiMesher::add(const UiElement& e, const std::vector<MinimapIcon>& icons) {
    switch (e.kind) {
    case UiKind::Image: addImage(e.screenRect, e.image); break;
    case UiKind::Text:
        // Text size is in reference pixels until multiplied by textScale, whereas the rect is
        // already in screen pixels.
        addText(e.screenRect, e.text.text, e.text.size * e.textScale, e.text.color, e.text.hAlign, e.text.vAlign);
        break;
    case UiKind::Minimap: addMinimap(e.screenRect, e.minimap, e.textScale, icons); break;
    }
}

void UiMesher::addImage(glm::vec4 rect, const UiImage& image) {
    const glm::vec4 uv = atlas_.uv(image.sprite);
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    switch (image.fill) {
    case UiFill::None: quad(UiTexture::Sprites, rect, uv, image.color); break;
    case UiFill::Horizontal:
        // Width and u range shrink by the same fraction, so the sprite is cut off rather than
        // squeezed: 0.25 of a 200-pixel bar draws 50 pixels with the first quarter of the image.
        if (amount > 0.0f)
            quad(UiTexture::Sprites, {rect.x, rect.y, rect.z * amount, rect.w},
                 {uv.x, uv.y, uv.x + (uv.z - uv.x) * amount, uv.w}, image.color);
        break;
    case UiFill::Radial360: addRadial(rect, uv, image.color, amount); break;
    }
}

// A clockwise sweep from 12 o'clock. The sweep is cut at the rect's corners so every
// triangle (centre, a, b) has a and b on the same edge, which makes the covered area
// exact for any rect shape.
void UiMesher::addRadial(glm::vec4 r, glm::vec4 uv, glm::vec4 color, float amount) {
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        quad(UiTexture::Sprites, r, uv, color);
        return;
    }
    const glm::vec2 centre{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    const glm::vec2 half{r.z * 0.5f, r.w * 0.5f};
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    // Angle measured clockwise from up on a y-down screen: direction (sin a, -cos a).
    const float corner = std::atan2(half.x, half.y);
    // The four corner angles plus the end of the sweep. For a 200x100 rect corner is about 63.4
    // degrees, so amount 0.25 ends at 90 and gives two triangles, 0 to 63.4 and 63.4 to 90.
    std::array<float, 6> cuts{0.0f, corner, std::numbers::pi_v<float> - corner,
                              std::numbers::pi_v<float> + corner, twoPi - corner, amount * twoPi};
    std::sort(cuts.begin(), cuts.end());
    // Walks from the centre along the angle to whichever edge is met first. The huge fallback
    // stands in for an axis the direction barely moves along, avoiding a division by zero and
    // letting the other axis decide.
    auto edgePoint = [&](float a) {
        const glm::vec2 d{std::sin(a), -std::cos(a)};
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    // Texture coordinates follow from the position within the rect, so the sprite stays
    // undistorted whatever the sweep.
    auto vertex = [&](glm::vec2 p) {
        const glm::vec2 t = (p - glm::vec2{r.x, r.y}) / glm::vec2{r.z, r.w};
        return UiVertex{p, {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}, color};
    };
    const UiVertex c = vertex(centre);
    const float end = amount * twoPi;
    for (std::size_t i = 0; i + 1 < cuts.size() && cuts[i] < end; ++i) {
        const float a0 = cuts[i], a1 = std::min(cuts[i + 1], end);
        // Equal neighbouring cuts, as when the sweep ends exactly on a corner, would give an empty
        // triangle and are skipped.
        if (a1 > a0) triangle(UiTexture::Sprites, c, vertex(edgePoint(a0)), vertex(edgePoint(a1)));
    }
}

void UiMesher::addText(glm::vec4 rect, std::string_view text, float pixelSize, glm::vec4 color, HAlign h, VAlign v) {
    // The glyph list is a member so that its capacity is reused from one text to the next.
    glyphs_.clear();
    font_.layout(text, pixelSize, rect, h, v, glyphs_);
    for (const GlyphQuad& g : glyphs_) quad(UiTexture::Glyphs, g.rect, g.uv, color);
}

void UiMesher::addMinimap(glm::vec4 r, const UiMinimap& map, float scale, const std::vector<MinimapIcon>& icons) {
    const glm::vec2 centre{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    const float h = glm::radians(map.headingDegrees);
    const float ch = std::cos(h), sh = std::sin(h);
    // Clamped to the list's size, so a range running past the end draws the icons that exist, and
    // a firstIcon beyond it draws none.
    const std::size_t last = std::min<std::size_t>(icons.size(), std::size_t{map.firstIcon} + map.iconCount);
    for (std::size_t i = map.firstIcon; i < last; ++i) {
        const MinimapIcon& icon = icons[i];
        const float dx = icon.worldX - map.centerX, dz = icon.worldZ - map.centerZ;
        // Turn the world so the heading points up, then +Z goes up the screen.
        const float rx = dx * ch - dz * sh, rz = dx * sh + dz * ch;
        const glm::vec2 p = centre + glm::vec2{rx, -rz} * map.pixelsPerMetre * scale;
        // The test uses the icon's centre, so an icon is drawn whole or not at all, and near the
        // border it can reach past the rect by half its size.
        if (p.x < r.x || p.x > r.x + r.z || p.y < r.y || p.y > r.y + r.w) continue;
        const float s = icon.size * scale;
        quad(UiTexture::Sprites, {p.x - s * 0.5f, p.y - s * 0.5f, s, s}, atlas_.uv(icon.sprite), icon.color);
    }
}

} // namespace sf
