/*
 * Paints the named sprites into one RGBA image, each in its own square cell. The constructor calls
 * add once per sprite; add picks the next free cell, hands a Canvas for it to the drawing
 * function, then records the name and UV rect. A sprite's id is its position in that sequence, so
 * the order of the add calls is part of the interface. Inside a cell, drawing order matters too:
 * fill and shade composite over what is there, and erase cuts through everything drawn before it.
 * Lookups afterwards only read the recorded names and rects, with sprite 0 standing in for
 * whatever is not found.
 */
#include "platform/render/sprite_atlas.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace sf {

// Draws into one atlas cell in cell coordinates 0..1 (x right, y down).
class SpriteAtlas::Canvas {
public:
    // cellX and cellY are the cell's top-left corner in atlas pixels, not a column and row. The
    // canvas keeps a reference to the pixels, so it must not outlive the vector or see it resized.
    Canvas(std::vector<std::uint8_t>& pixels, int cellX, int cellY) : px_(pixels), x0_(cellX), y0_(cellY) {}

    // Composites `colour` over the cell where the predicate holds, with 4x4 supersampling.
    template <class Inside>
    void fill(Inside inside, glm::vec4 colour = glm::vec4{1.0f}) {
        // Each pixel is tested at 16 points set in the middle of a 4x4 grid, the first at an
        // eighth of a pixel from its corner. The share of hits scales the colour's alpha: an
        // opaque shape covering 8 of the 16 points gives the pixel a coverage of 0.5.
        constexpr int ss = 4;
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                int hits = 0;
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx) {
                        const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / ss) / cellSize;
                        const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / ss) / cellSize;
                        if (inside(u, v)) ++hits;
                    }
                // Untouched pixels keep their bytes, so several shapes can share a cell. From here
                // on at least one point was hit.
                if (hits == 0) continue;
                const float a = colour.a * static_cast<float>(hits) / (ss * ss);
                std::uint8_t* p = &px_[(static_cast<std::size_t>(y0_ + y) * size + static_cast<std::size_t>(x0_ + x)) * 4];
                const float dstA = p[3] / 255.0f;
                // Source-over blending with colours stored unmultiplied by alpha, which is why the
                // colour sum is divided by the resulting alpha. White at a = 0.5 over an empty
                // pixel gives alpha 0.5 and colour 1.0, not a greyed 0.5. The test for outA guards
                // the division when a fully transparent colour meets an empty pixel.
                const float outA = a + dstA * (1.0f - a);
                for (int c = 0; c < 3; ++c) {
                    const float dst = p[c] / 255.0f;
                    const float out = outA > 0.0f ? (colour[c] * a + dst * dstA * (1.0f - a)) / outA : 0.0f;
                    p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f));
                }
                p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(outA, 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    // Composites white at the coverage `alpha(u, v)` gives (0..1), for soft edges and glows.
    template <class Alpha>
    void shade(Alpha alpha) {
        for (int y = 0; y < cellSize; ++y)
            for (int x = 0; x < cellSize; ++x) {
                // One sample at the pixel's centre is enough here, since the alpha function is
                // expected to vary smoothly and brings its own soft edge.
                const float u = (static_cast<float>(x) + 0.5f) / cellSize, v = (static_cast<float>(y) + 0.5f) / cellSize;
                const float a = std::clamp(alpha(u, v), 0.0f, 1.0f);
                std::uint8_t* p = &px_[(static_cast<std::size_t>(y0_ + y) * size + static_cast<std::size_t>(x0_ + x)) * 4];
                const float outA = a + p[3] / 255.0f * (1.0f - a);
                // White goes into every pixel of the cell, even at zero coverage, so filtering
                // between a faint pixel and an empty neighbour does not pull in black. It also
                // replaces the colour of anything drawn in the cell earlier.
                for (int c = 0; c < 3; ++c) p[c] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0f));
            }
    }
    // Removes coverage where the predicate holds (cut-outs).
    template <class Inside>
    void erase(Inside inside) {
        // Only alpha is cleared. The colour left behind has no effect on a later fill, because
        // that weights the old colour by its alpha of zero. With one sample per pixel the cut has
        // a hard edge, unlike the shapes fill draws.
        for (int y = 0; y < cellSize; ++y)
            for (int x = 0; x < cellSize; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / cellSize, v = (static_cast<float>(y) + 0.5f) / cellSize;
                if (inside(u, v)) px_[(static_cast<std::size_t>(y0_ + y) * size + static_cast<std::size_t>(x0_ + x)) * 4 + 3] = 0;
            }
    }

    void circle(float cx, float cy, float r, glm::vec4 c = glm::vec4{1.0f}) {
        fill([=](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; }, c);
    }
    void ring(float cx, float cy, float r, float w, glm::vec4 c = glm::vec4{1.0f}) {
        // The width is taken inwards from r, so a ring of r = 0.48 and w = 0.05 covers distances
        // 0.43 to 0.48 and never reaches beyond the disc of the same radius.
        fill([=](float u, float v) {
            const float d = std::hypot(u - cx, v - cy);
            return d <= r && d >= r - w;
        }, c);
    }
    void rect(float x0, float y0, float x1, float y1, glm::vec4 c = glm::vec4{1.0f}) {
        fill([=](float u, float v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; }, c);
    }
    // A thick segment with round ends.
    void line(float ax, float ay, float bx, float by, float w, glm::vec4 c = glm::vec4{1.0f}) {
        fill([=](float u, float v) {
            const glm::vec2 a{ax, ay}, ab{bx - ax, by - ay}, p{u, v};
            // t is the nearest point's position along the segment, and clamping it to the ends is
            // what makes them round. w is the full thickness, so the shape reaches w / 2 past each
            // end. The two ends must differ, or the division is zero by zero.
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            return glm::length(p - (a + ab * t)) <= w * 0.5f;
        }, c);
    }
    // A polygon by the even-odd rule, points in cell coordinates.
    void polygon(std::initializer_list<glm::vec2> pts, glm::vec4 c = glm::vec4{1.0f}) {
        // The points are copied because an initializer_list has no indexing. Capturing the copy by
        // reference works since fill runs the test before this function returns.
        std::vector<glm::vec2> p(pts);
        fill([&p](float u, float v) {
            bool in = false;
            // j trails i and starts at the last point, which closes the outline. An edge counts
            // only when its ends lie on different sides of v, so horizontal edges are skipped and
            // the division below never sees a zero height.
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                if ((p[i].y > v) != (p[j].y > v) &&
                    u < (p[j].x - p[i].x) * (v - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                    in = !in;
            }
            return in;
        }, c);
    }

private:
    std::vector<std::uint8_t>& px_;
    int x0_, y0_;
};

namespace {

// A round touch button: a translucent disc with a rim; the glyph is drawn over it.
template <class Canvas>
void buttonBase(Canvas& c) {
    // Canvas is a template parameter because the real class is private to SpriteAtlas and cannot
    // be named from a free function; the type is deduced from the argument instead. The disc must
    // come first, as the opaque white rim is composited over its outer 0.05.
    c.circle(0.5f, 0.5f, 0.48f, {0.1f, 0.1f, 0.1f, 0.45f});
    c.ring(0.5f, 0.5f, 0.48f, 0.05f);
}

// Smooth value noise in 0..1 over a lattice of `cells` per unit, the same on every build.
float valueNoise(float u, float v, float cells, unsigned salt) {
    auto lattice = [salt](int i, int j) {
        // The lattice value depends only on the integer cell and the salt. The multiplications are
        // meant to overflow, which is well defined for unsigned numbers, and the low 16 bits of
        // the mixed result are scaled to 0..1 inclusive.
        unsigned h = static_cast<unsigned>(i) * 374761393u + static_cast<unsigned>(j) * 668265263u + salt * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    const float x = u * cells, y = v * cells;
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(i), fy = y - static_cast<float>(j);
    // Smoothstep weights have zero slope at both ends, so the lattice lines do not show as creases
    // the way plain linear blending would leave them.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * sx;
    const float b = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * sx;
    return a + (b - a) * sy;
}

// A soft cloud: a round falloff broken up by two octaves of noise.
float puff(float u, float v, unsigned salt) {
    // d is 0 at the centre and 1 at the middle of each side. The last factor holds full strength
    // up to d = 0.75 and reaches zero at d = 1, so the cloud ends before the cell does. At the
    // centre the result runs from 0.45 to 1.2 with the noise; shade clamps the excess.
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    const float n = 0.65f * valueNoise(u, v, 4, salt) + 0.35f * valueNoise(u, v, 9, salt + 1);
    const float body = std::clamp(1.0f - d * d, 0.0f, 1.0f);
    return body * (0.45f + 0.75f * n) * std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
}

// A wrapped present whose lid rises by `lift`.
template <class Canvas>
void giftBox(Canvas& c, float lift, glm::vec4 paper) {
    c.rect(0.2f, 0.45f, 0.8f, 0.88f, paper);
    // v grows downwards, so subtracting lift raises the lid. At lift 0 it rests on the box at
    // 0.45; at 0.18 it spans 0.14 to 0.27 and leaves a gap of 0.18. The ribbons follow in white
    // and must be drawn after the paper.
    c.rect(0.15f, 0.32f - lift, 0.85f, 0.45f - lift, paper);
    c.rect(0.46f, 0.45f, 0.54f, 0.88f);
    c.rect(0.46f, 0.32f - lift, 0.54f, 0.45f - lift);
}

} // namespace

void SpriteAtlas::add(std::string name, void (*draw)(Canvas&)) {
    // The number of names so far is the new sprite's id. Cells fill row by row, 8 to a row and 64
    // in all: id 10 lands in column 2 of row 1, at pixel (128, 64). names_ and uvs_ must grow
    // together, since the id indexes both. Drawing goes through a plain function pointer, so the
    // lambdas passed in cannot capture anything.
    const int index = static_cast<int>(names_.size());
    const int perRow = size / cellSize;
    const int cx = (index % perRow) * cellSize, cy = (index / perRow) * cellSize;
    Canvas canvas(pixels_, cx, cy);
    draw(canvas);
    names_.push_back(std::move(name));
    // Half a texel inset keeps bilinear sampling inside the cell.
    const float inv = 1.0f / static_cast<float>(size);
    // For the first cell this gives 0.5 / 512 to 63.5 / 512, the centres of its outermost pixels.
    uvs_.push_back({(static_cast<float>(cx) + 0.5f) * inv, (static_cast<float>(cy) + 0.5f) * inv,
                    (static_cast<float>(cx + cellSize) - 0.5f) * inv, (static_cast<float>(cy + cellSize) - 0.5f) * inv});
}

// The image starts as transparent black, so a cell shows only what its function draws. "ui/white"
// has to stay first, because find and uv both fall back to id 0. New sprites belong at the end:
// one inserted earlier would shift the id of each sprite after it.
SpriteAtlas::SpriteAtlas() : pixels_(static_cast<std::size_t>(size) * size * 4, 0) {
    add("ui/white", [](Canvas& c) { c.rect(0, 0, 1, 1); });
    add("ui/coin", [](Canvas& c) {
        c.circle(0.5f, 0.5f, 0.45f, {1.0f, 0.8f, 0.15f, 1.0f});
        c.ring(0.5f, 0.5f, 0.45f, 0.06f, {0.75f, 0.5f, 0.05f, 1.0f});
        c.rect(0.44f, 0.25f, 0.56f, 0.75f, {0.75f, 0.5f, 0.05f, 1.0f});
    });
    add("ui/lock", [](Canvas& c) {
        c.ring(0.5f, 0.4f, 0.22f, 0.08f);
        c.erase([](float, float v) { return v > 0.42f && v < 0.45f; });
        c.rect(0.22f, 0.42f, 0.78f, 0.9f);
        // The keyhole, a disc with a slot 0.05 wide below it, can only be cut once the body is
        // there to cut into.
        c.erase([](float u, float v) { return std::hypot(u - 0.5f, v - 0.6f) < 0.06f || (std::abs(u - 0.5f) < 0.025f && v > 0.6f && v < 0.78f); });
    });
    add("ui/stick_base", [](Canvas& c) {
        c.circle(0.5f, 0.5f, 0.48f, {0.1f, 0.1f, 0.1f, 0.35f});
        c.ring(0.5f, 0.5f, 0.48f, 0.03f);
    });
    add("ui/stick_knob", [](Canvas& c) {
        c.circle(0.5f, 0.5f, 0.45f, {0.9f, 0.9f, 0.9f, 0.8f});
        c.ring(0.5f, 0.5f, 0.45f, 0.06f);
    });
    add("ui/arrow_up", [](Canvas& c) { c.polygon({{0.5f, 0.1f}, {0.9f, 0.6f}, {0.65f, 0.6f}, {0.65f, 0.9f}, {0.35f, 0.9f}, {0.35f, 0.6f}, {0.1f, 0.6f}}); });
    add("ui/arrow_down", [](Canvas& c) { c.polygon({{0.5f, 0.9f}, {0.9f, 0.4f}, {0.65f, 0.4f}, {0.65f, 0.1f}, {0.35f, 0.1f}, {0.35f, 0.4f}, {0.1f, 0.4f}}); });
    add("ui/arrow_left", [](Canvas& c) { c.polygon({{0.1f, 0.5f}, {0.6f, 0.1f}, {0.6f, 0.35f}, {0.9f, 0.35f}, {0.9f, 0.65f}, {0.6f, 0.65f}, {0.6f, 0.9f}}); });
    add("ui/arrow_right", [](Canvas& c) { c.polygon({{0.9f, 0.5f}, {0.4f, 0.1f}, {0.4f, 0.35f}, {0.1f, 0.35f}, {0.1f, 0.65f}, {0.4f, 0.65f}, {0.4f, 0.9f}}); });
    add("ui/minimap_marker", [](Canvas& c) { c.polygon({{0.5f, 0.08f}, {0.85f, 0.9f}, {0.5f, 0.7f}, {0.15f, 0.9f}}); });
    add("fx/particle", [](Canvas& c) {
        // Six stacked discs shrink from radius 0.48 to 0.13 at a quarter alpha each. Coverage
        // builds up from 0.25 at the rim to about 0.82 in the middle, where all six overlap: 1 -
        // 0.75^6.
        for (int i = 0; i < 6; ++i) c.circle(0.5f, 0.5f, 0.48f - 0.07f * static_cast<float>(i), {1, 1, 1, 0.25f});
    });
    // Effect sprites are white; each particle colours its own. Streaked sprites (spark,
    // flame tongue, splinter) run from their tail at the bottom to their head at the top.
    add("fx/glow", [](Canvas& c) {
        c.shade([](float u, float v) {
            const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            // The clamp comes before pow because a negative base with a fractional exponent gives
            // NaN, and d exceeds 1 in the corners. Halfway out, at d = 0.5, the glow is down to
            // about 0.33.
            return std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), 1.6f);
        });
    });
    add("fx/smoke", [](Canvas& c) { c.shade([](float u, float v) { return puff(u, v, 11) * 0.9f; }); });
    add("fx/fire", [](Canvas& c) {
        c.shade([](float u, float v) {
            const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            const float n = valueNoise(u, v, 5, 23) * 0.6f + valueNoise(u, v, 11, 29) * 0.4f;
            return std::clamp(1.0f - d, 0.0f, 1.0f) * (0.6f + 0.8f * n);
        });
    });
    add("fx/spark", [](Canvas& c) {
        c.shade([](float u, float v) {
            // The half width in u shrinks from 0.375 at the top to 0.125 at the bottom. Below,
            // squaring softens the sides, the middle factor dims the tail to 0.15, and the last
            // one fades the head in over the top eighth so it is not cut off flat.
            const float across = std::clamp(1.0f - std::abs(u - 0.5f) * 2.0f / (0.25f + 0.5f * (1.0f - v)), 0.0f, 1.0f);
            return across * across * std::clamp((1.0f - v) * 1.2f + 0.15f, 0.0f, 1.0f) * std::clamp(v * 8.0f, 0.0f, 1.0f);
        });
    });
    add("fx/flash_arm", [](Canvas& c) {
        c.shade([](float u, float v) {
            // Narrow at the muzzle (bottom), widest two thirds out, a ragged tip.
            const float t = 1.0f - v;
            const float width = 0.42f * std::sin(std::min(t * 1.35f, 1.0f) * 3.14159265f * 0.5f + 0.15f) * (1.0f - t * t * 0.6f);
            const float across = 1.0f - std::abs(u - 0.5f) / std::max(width, 0.02f);
            // rag lies between 0.7 and 1.2 and moves the height at which the fade to the tip
            // starts, from 0.57 to 0.33 of the cell below the top edge. That uneven start is what
            // makes the tip ragged.
            const float rag = 0.7f + 0.5f * valueNoise(u, v, 7, 41);
            return std::clamp(across * 1.6f, 0.0f, 1.0f) * std::clamp((1.0f - t) * 2.5f * rag, 0.0f, 1.0f);
        });
    });
    add("fx/flash_star", [](Canvas& c) {
        c.shade([](float u, float v) {
            const float x = u - 0.5f, y = v - 0.5f;
            const float r = std::hypot(x, y) * 2.0f, a = std::atan2(y, x);
            // The absolute cosine of 2.5 times the angle peaks every 72 degrees, and the sixth
            // power narrows the peaks to spikes. reach then swings from 0.35 between the points to
            // 0.95 along them, measured like r with 1 at the middle of a side.
            const float points = std::pow(std::abs(std::cos(a * 2.5f)), 6.0f);  // five points
            const float reach = 0.35f + 0.6f * points;
            const float core = std::clamp(1.0f - r / 0.45f, 0.0f, 1.0f);
            return std::max(core, std::clamp(1.0f - r / reach, 0.0f, 1.0f) * 0.9f);
        });
    });
    add("fx/chunk", [](Canvas& c) {
        c.polygon({{0.3f, 0.12f}, {0.72f, 0.2f}, {0.9f, 0.55f}, {0.66f, 0.88f}, {0.22f, 0.8f}, {0.1f, 0.42f}});
    });
    add("fx/splinter", [](Canvas& c) { c.polygon({{0.5f, 0.02f}, {0.62f, 0.4f}, {0.56f, 0.98f}, {0.42f, 0.98f}, {0.4f, 0.45f}}); });
    add("fx/drop", [](Canvas& c) {
        c.shade([](float u, float v) {
            const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            // Solid out to d = 0.65 and gone at 0.85, a narrow soft edge; the noise varies only
            // the strength, by a fifth at most.
            return std::clamp((0.85f - d) * 5.0f, 0.0f, 1.0f) * (0.8f + 0.2f * valueNoise(u, v, 6, 53));
        });
    });
    add("fx/bullet_mark", [](Canvas& c) {
        c.circle(0.5f, 0.5f, 0.42f, {1, 1, 1, 0.4f});
        c.circle(0.5f, 0.5f, 0.22f);
    });
    add("touch/fire", [](Canvas& c) {
        buttonBase(c);
        c.ring(0.5f, 0.5f, 0.26f, 0.05f);
        c.rect(0.475f, 0.14f, 0.525f, 0.86f);
        c.rect(0.14f, 0.475f, 0.86f, 0.525f);
    });
    add("touch/aim", [](Canvas& c) {
        buttonBase(c);
        c.ring(0.5f, 0.5f, 0.3f, 0.05f);
        c.circle(0.5f, 0.5f, 0.07f);
    });
    add("touch/reload", [](Canvas& c) {
        buttonBase(c);
        c.ring(0.5f, 0.5f, 0.26f, 0.07f);
        c.erase([](float u, float v) { return u > 0.5f && v < 0.5f; });
        // The arrowhead lies in the quadrant just erased, so it has to be drawn after the cut.
        c.polygon({{0.5f, 0.14f}, {0.68f, 0.24f}, {0.5f, 0.34f}});
    });
    add("touch/use", [](Canvas& c) {
        buttonBase(c);
        c.rect(0.3f, 0.3f, 0.7f, 0.7f);
        // Leaves a square outline 0.06 wide. The dot follows because the cut would remove it.
        c.erase([](float u, float v) { return u > 0.36f && u < 0.64f && v > 0.36f && v < 0.64f; });
        c.circle(0.5f, 0.5f, 0.08f);
    });
    add("touch/jump", [](Canvas& c) { buttonBase(c); c.polygon({{0.5f, 0.22f}, {0.78f, 0.58f}, {0.22f, 0.58f}}); c.rect(0.42f, 0.58f, 0.58f, 0.78f); });
    add("touch/crouch", [](Canvas& c) { buttonBase(c); c.polygon({{0.5f, 0.78f}, {0.78f, 0.42f}, {0.22f, 0.42f}}); c.rect(0.42f, 0.22f, 0.58f, 0.42f); });
    add("touch/melee", [](Canvas& c) {
        buttonBase(c);
        c.polygon({{0.25f, 0.75f}, {0.7f, 0.22f}, {0.78f, 0.3f}, {0.33f, 0.8f}});
        c.line(0.22f, 0.62f, 0.38f, 0.78f, 0.06f);
    });
    add("touch/grenade", [](Canvas& c) { buttonBase(c); c.circle(0.5f, 0.58f, 0.2f); c.rect(0.44f, 0.26f, 0.56f, 0.38f); c.line(0.56f, 0.3f, 0.7f, 0.24f, 0.04f); });
    add("touch/switch_weapon", [](Canvas& c) {
        buttonBase(c);
        c.polygon({{0.2f, 0.38f}, {0.45f, 0.2f}, {0.45f, 0.32f}, {0.78f, 0.32f}, {0.78f, 0.44f}, {0.45f, 0.44f}, {0.45f, 0.56f}});
        c.polygon({{0.8f, 0.62f}, {0.55f, 0.44f}, {0.55f, 0.56f}, {0.22f, 0.56f}, {0.22f, 0.68f}, {0.55f, 0.68f}, {0.55f, 0.8f}});
    });
    // Three bars 0.1 wide at steps of 0.17, starting at 0.26, 0.43 and 0.60, which leaves gaps of
    // 0.07.
    add("touch/fire_mode", [](Canvas& c) { buttonBase(c); for (int i = 0; i < 3; ++i) c.rect(0.26f + 0.17f * static_cast<float>(i), 0.3f, 0.36f + 0.17f * static_cast<float>(i), 0.7f); });
    add("touch/flashlight", [](Canvas& c) { buttonBase(c); c.rect(0.22f, 0.42f, 0.45f, 0.58f); c.polygon({{0.45f, 0.42f}, {0.78f, 0.26f}, {0.78f, 0.74f}, {0.45f, 0.58f}}); });
    add("touch/pause", [](Canvas& c) { buttonBase(c); c.rect(0.33f, 0.28f, 0.44f, 0.72f); c.rect(0.56f, 0.28f, 0.67f, 0.72f); });
    // The ten weapon icons take consecutive ids at this point, so the place of this call fixes
    // their ids and those of the sprites below.
    addWeaponIcons();
    // Sprites the scenes' HUD names; added last so earlier ids stay as they were.
    add("ui/use", [](Canvas& c) {
        c.circle(0.5f, 0.5f, 0.46f, {0.1f, 0.1f, 0.1f, 0.5f});
        c.ring(0.5f, 0.5f, 0.46f, 0.06f);
        c.rect(0.36f, 0.4f, 0.64f, 0.68f);
        // Four bars 0.05 wide, 0.075 apart. They end at 0.42, just inside the square that starts
        // at 0.4, so they join it without a seam.
        for (int i = 0; i < 4; ++i) c.rect(0.36f + 0.075f * static_cast<float>(i), 0.26f, 0.41f + 0.075f * static_cast<float>(i), 0.42f);
    });
    add("ui/info", [](Canvas& c) {
        c.circle(0.5f, 0.5f, 0.46f, {0.1f, 0.1f, 0.1f, 0.5f});
        c.ring(0.5f, 0.5f, 0.46f, 0.06f);
        c.circle(0.5f, 0.3f, 0.06f);
        c.rect(0.44f, 0.42f, 0.56f, 0.74f);
    });
    add("ui/ring", [](Canvas& c) { c.ring(0.5f, 0.5f, 0.47f, 0.12f); });
    // Clear in the middle, closing in towards the edges and deeper along the top, where a
    // screen's title stands: stretched over a screen, it darkens a picture's borders so the
    // panels and texts over it read.
    add("ui/vignette", [](Canvas& c) {
        c.shade([](float u, float v) {
            const auto smooth = [](float t) {
                t = std::clamp(t, 0.0f, 1.0f);
                return t * t * (3.0f - 2.0f * t);
            };
            // Zero up to a distance of 0.35 and full from 1.3, so the corners, at 1.41, are solid
            // and the middle of a side gets about 0.76. The band along the top holds 0.7 down to v
            // = 0.1 and is gone by v = 0.5. Taking the larger of the two keeps them from adding up
            // where they overlap.
            const float edges = smooth((std::hypot(u - 0.5f, v - 0.5f) * 2.0f - 0.35f) / 0.95f);
            const float top = 0.7f * smooth((0.5f - v) / 0.4f);
            return std::max(edges, top);
        });
    });
    // A scope's eyepiece: black outside the lens, a dark rim around it.
    add("ui/scope", [](Canvas& c) {
        // fill is called directly because the shape is the outside of a circle. Pixels wholly
        // inside radius 0.46 are never hit and stay transparent, which forms the lens.
        c.fill([](float u, float v) { return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.46f * 0.46f; },
               glm::vec4{0, 0, 0, 1});
    });
    add("icons/map_item", [](Canvas& c) { c.polygon({{0.5f, 0.1f}, {0.9f, 0.5f}, {0.5f, 0.9f}, {0.1f, 0.5f}}); });
    add("icons/map_target", [](Canvas& c) {
        c.ring(0.5f, 0.5f, 0.42f, 0.1f);
        c.circle(0.5f, 0.5f, 0.14f);
    });
    add("icons/shield", [](Canvas& c) {
        c.polygon({{0.5f, 0.1f}, {0.85f, 0.22f}, {0.8f, 0.58f}, {0.5f, 0.9f}, {0.2f, 0.58f}, {0.15f, 0.22f}});
    });
    // The ads button's four pictures: a gift box that opens over the cycle.
    add("ui/ads1", [](Canvas& c) { giftBox(c, 0.0f, {0.85f, 0.2f, 0.2f, 1.0f}); });
    add("ui/ads2", [](Canvas& c) { giftBox(c, 0.06f, {0.2f, 0.55f, 0.9f, 1.0f}); });
    add("ui/ads3", [](Canvas& c) { giftBox(c, 0.12f, {0.25f, 0.75f, 0.3f, 1.0f}); });
    add("ui/ads4", [](Canvas& c) {
        giftBox(c, 0.18f, {0.9f, 0.7f, 0.15f, 1.0f});
        // The spark overlaps the raised lid, spanning v 0.12 to 0.28, and so comes after the box.
        c.circle(0.5f, 0.2f, 0.08f, {1.0f, 0.95f, 0.5f, 1.0f});
    });
}

void SpriteAtlas::addWeaponIcons() {
    // Side-on silhouettes, muzzle to the right, one per weapon icon index 0..9, in the
    // order the game's weapons use them: shotgun, submachine gun, assault rifle, carbine,
    // sniper rifle, bow, katana, shield and two grenades.
    add("icons/weapon0", [](Canvas& c) {  // shotgun
        c.polygon({{0.05f, 0.44f}, {0.3f, 0.4f}, {0.3f, 0.5f}, {0.08f, 0.58f}});
        c.rect(0.3f, 0.4f, 0.95f, 0.46f);
        c.rect(0.5f, 0.47f, 0.75f, 0.53f);
    });
    add("icons/weapon1", [](Canvas& c) {  // submachine gun
        c.rect(0.15f, 0.38f, 0.75f, 0.5f);
        c.rect(0.75f, 0.41f, 0.9f, 0.46f);
        c.rect(0.42f, 0.5f, 0.5f, 0.75f);
        c.rect(0.25f, 0.5f, 0.32f, 0.68f);
    });
    add("icons/weapon2", [](Canvas& c) {  // assault rifle, curved magazine
        c.rect(0.08f, 0.4f, 0.3f, 0.52f);
        c.rect(0.3f, 0.38f, 0.7f, 0.5f);
        c.rect(0.7f, 0.42f, 0.95f, 0.46f);
        c.polygon({{0.45f, 0.5f}, {0.55f, 0.5f}, {0.6f, 0.72f}, {0.5f, 0.74f}});
        c.rect(0.32f, 0.5f, 0.38f, 0.66f);
    });
    add("icons/weapon3", [](Canvas& c) {  // carbine, straight magazine and a sight on top
        c.rect(0.06f, 0.42f, 0.14f, 0.56f);
        c.rect(0.14f, 0.44f, 0.3f, 0.48f);
        c.rect(0.3f, 0.38f, 0.68f, 0.5f);
        c.rect(0.68f, 0.42f, 0.94f, 0.46f);
        c.rect(0.44f, 0.5f, 0.52f, 0.72f);
        c.rect(0.34f, 0.32f, 0.5f, 0.38f);
    });
    add("icons/weapon4", [](Canvas& c) {  // sniper rifle
        c.polygon({{0.04f, 0.44f}, {0.3f, 0.42f}, {0.3f, 0.52f}, {0.06f, 0.6f}});
        c.rect(0.3f, 0.42f, 0.97f, 0.47f);
        c.rect(0.36f, 0.3f, 0.62f, 0.37f);
        c.rect(0.46f, 0.37f, 0.5f, 0.42f);
    });
    add("icons/weapon5", [](Canvas& c) {  // bow, drawn upright
        c.ring(0.22f, 0.5f, 0.4f, 0.05f);
        // Keeps only the arc to the right of u = 0.3. The string comes after the cut because half
        // its thickness lies left of that line; its ends at 0.16 and 0.84 meet the inner edge of
        // the arc.
        c.erase([](float u, float) { return u < 0.3f; });
        c.line(0.3f, 0.16f, 0.3f, 0.84f, 0.02f);
        c.line(0.3f, 0.5f, 0.9f, 0.5f, 0.025f);
    });
    add("icons/weapon6", [](Canvas& c) {  // katana
        c.line(0.12f, 0.62f, 0.3f, 0.56f, 0.07f);
        c.line(0.3f, 0.48f, 0.32f, 0.66f, 0.05f);
        c.polygon({{0.33f, 0.53f}, {0.8f, 0.4f}, {0.94f, 0.33f}, {0.82f, 0.44f}, {0.34f, 0.58f}});
    });
    add("icons/weapon7", [](Canvas& c) {  // shield
        c.polygon({{0.5f, 0.1f}, {0.85f, 0.22f}, {0.8f, 0.58f}, {0.5f, 0.9f}, {0.2f, 0.58f}, {0.15f, 0.22f}});
        // Same outline as "icons/shield", told apart by the round hole.
        c.erase([](float u, float v) { return std::hypot(u - 0.5f, v - 0.45f) < 0.08f; });
    });
    add("icons/weapon8", [](Canvas& c) {  // grenade
        c.circle(0.5f, 0.58f, 0.26f);
        c.rect(0.42f, 0.22f, 0.58f, 0.34f);
        c.line(0.58f, 0.26f, 0.74f, 0.2f, 0.04f);
        c.ring(0.76f, 0.28f, 0.07f, 0.025f);
    });
    add("icons/weapon9", [](Canvas& c) {  // stick grenade
        c.line(0.2f, 0.75f, 0.55f, 0.4f, 0.08f);
        c.circle(0.64f, 0.31f, 0.17f);
    });
}

SpriteId SpriteAtlas::find(std::string_view name) const {
    // The first match wins if a name was added twice. A result of 0 can mean either "ui/white" or
    // not found, and contains tells the two apart.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<SpriteId>(i);
    return 0;
}

bool SpriteAtlas::contains(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

glm::vec4 SpriteAtlas::uv(SpriteId id) const {
    // The constructor has always added sprite 0 by now, so the fallback rect exists.
    return id < uvs_.size() ? uvs_[id] : uvs_[0];
}

} // namespace sf
