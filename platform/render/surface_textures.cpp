/*
 * Computes tiled surface materials in code and keeps them in a cache file, since the noise is
 * costly to evaluate. Each recipe maps a point of the unit square to a Texel, and generate samples
 * one recipe per layer into bytes, colour in RGB and height in alpha. load fills all layers,
 * either from a cache whose header matches or by running the recipes and then writing the cache,
 * and computes the mean colours in both cases. The layer number ties everything together: the same
 * index selects the table entry, the recipe, the block of pixels and the mean.
 */
#include "platform/render/surface_textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <stb_perlin.h>

#include "platform/core/log.hpp"
#include "platform/core/user_folders.hpp"

namespace sf {
namespace {

constexpr int N = SurfaceTextures::size;
constexpr std::size_t layerBytes = static_cast<std::size_t>(N) * N * 4;

// The position is the layer number, so entries must stay in step with the recipes array further
// down. Entry 0 doubles as the answer for unknown names.
const std::array<SurfaceInfo, SurfaceTextures::count> table = {{
    {"flat", 2.0f, 0.0f, 0.8f},
    {"concrete", 3.0f, 0.004f, 0.9f},
    {"brick", 2.0f, 0.012f, 0.85f},
    {"plaster", 3.0f, 0.004f, 0.92f},
    {"wood", 2.0f, 0.006f, 0.7f},
    {"corrugated_metal", 2.0f, 0.02f, 0.45f},
    {"rusted_steel", 2.5f, 0.004f, 0.6f},
    {"sand", 4.0f, 0.01f, 0.95f},
    {"grass", 4.0f, 0.01f, 0.9f},
    {"gravel", 2.5f, 0.012f, 0.85f},
    {"snow", 5.0f, 0.012f, 0.65f},
    {"asphalt", 4.0f, 0.004f, 0.85f},
    {"water", 6.0f, 0.01f, 0.1f},
    {"painted_steel", 4.0f, 0.006f, 0.55f},
}};

float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
// Smoothstep: 0 up to a, 1 from b, one half midway. a must be below b; to get a falling edge,
// callers subtract the result from 1 or negate x.
float smooth(float a, float b, float x) {
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
// t is not clamped, so values outside 0..1 run past the two colours.
glm::vec3 mix3(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned overflow is intended here. Different seeds give unrelated patterns, so each use of
    // the hash passes its own.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float hash01(int x, int y, std::uint32_t seed) {
    // Dropping 8 bits leaves 24, which a float holds exactly, so the quotient stays strictly below
    // 1. Feature points in cellular therefore never leave their cell.
    return static_cast<float>(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) >> 8) / 16777216.0f;
}

// Noise over the unit square that tiles: every octave's lattice wraps at its frequency.
float fbm(float u, float v, int freq, int octaves, unsigned char seed, float gain = 0.5f) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the frequency and the wrap together, so u = 0 and u = 1 meet at
        // every scale. That holds only when u and v cover the full unit range and freq is whole.
        // The third coordinate takes each octave from a different slice of the noise, so they do
        // not repeat one another's shape.
        sum += amp * stb_perlin_noise3_wrap_nonpow2(u * static_cast<float>(freq), v * static_cast<float>(freq),
                                                    static_cast<float>(o) * 1.7f, freq, freq, 256, seed);
        norm += amp;
        amp *= gain;
        freq *= 2;
    }
    // Dividing by the summed amplitudes keeps the range much the same for any number of octaves;
    // five at gain 0.5 add up to 1.9375.
    return sum / norm;  // about -0.7..0.7
}

// Cellular noise on a wrapping grid of cells x cells: distance to the nearest and second
// nearest feature point (in cell units) and the nearest cell's random value.
struct Cell { float f1, f2, id; };
Cell cellular(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    // 9 is larger than any distance possible within the 3x3 cells searched, so the first two
    // points always replace it.
    Cell c{9, 9, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // The hash uses the wrapped cell while the position uses the unwrapped one, so a cell
            // past the edge mirrors the point on the far side of the tile. The second modulo
            // handles negatives: with 24 cells, -1 gives -1, then 23.
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            const float px = static_cast<float>(gx) + hash01(wx, wy, seed), py = static_cast<float>(gy) + hash01(wx, wy, seed + 7);
            const float d = std::hypot(px - x, py - y);
            // A new nearest point pushes the old one down to second place, so f1 <= f2 holds
            // throughout.
            if (d < c.f1) {
                c.f2 = c.f1;
                c.f1 = d;
                c.id = hash01(wx, wy, seed + 13);
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

struct Texel {
    glm::vec3 color;  // sRGB
    float height;     // 0..1
    float roughness;  // 0..1
};

Texel concrete(float u, float v) {
    const float blot = fbm(u, v, 4, 5, 1);
    const float pores = fbm(u, v, 64, 2, 2);
    const float stain = smooth(0.1f, 0.5f, fbm(u, v, 2, 3, 3));
    glm::vec3 c = glm::vec3(0.56f, 0.55f, 0.52f) * (1.0f + 0.25f * blot) - glm::vec3(0.08f) * stain;
    const float pit = pores < -0.35f ? 0.5f : 0.0f;
    c *= 1.0f - 0.35f * pit;
    // Formwork joints every half texture.
    const float joint = std::fmod(v * 2.0f, 1.0f) < 0.012f ? 1.0f : 0.0f;
    // The joint is true at v = 0 and v = 0.5, for 0.006 of the texture each time. It darkens the
    // colour here and lowers the height below.
    c *= 1.0f - 0.3f * joint;
    return {c, 0.6f + 0.2f * blot - 0.3f * pit - 0.3f * joint, 0.9f - 0.1f * stain};
}

Texel brick(float u, float v) {
    const int rows = 16;
    const float ry = v * rows;
    const int row = static_cast<int>(ry);
    const float rx = u * 6.0f + (row % 2 ? 0.5f : 0.0f);
    // In odd rows rx runs up to 6.5, and the modulo gives the half brick at the right edge the
    // number of the one at the left, so both halves get the same tone. The even number of rows
    // keeps the bond alternating across the top and bottom edges.
    const int col = static_cast<int>(std::floor(rx)) % 6;
    const float fy = ry - static_cast<float>(row), fx = rx - std::floor(rx);
    const float mortarW = 0.08f;
    // A brick is a sixth of the tile wide and a sixteenth high, a ratio of about 2.7. Scaling fx
    // by that measures both directions in row heights, so upright and level joints come out
    // equally wide.
    const float edge = std::min({fy, 1 - fy, (fx) * 2.7f, (1 - fx) * 2.7f});
    const float inBrick = smooth(mortarW * 0.6f, mortarW * 1.4f, edge);
    const float tone = hash01(col, row, 21);
    const float grain = fbm(u, v, 32, 3, 4);
    glm::vec3 b = mix3(glm::vec3(0.55f, 0.25f, 0.17f), glm::vec3(0.68f, 0.38f, 0.26f), tone) * (1.0f + 0.2f * grain);
    if (tone > 0.85f) b *= 0.7f;  // a few burnt bricks
    const glm::vec3 mortar = glm::vec3(0.62f, 0.6f, 0.56f) * (1.0f + 0.15f * fbm(u, v, 64, 2, 5));
    return {mix3(mortar, b, inBrick), 0.3f + 0.6f * inBrick + 0.05f * grain, 0.85f};
}

Texel plaster(float u, float v) {
    const float n = fbm(u, v, 8, 5, 6);
    const float fine = fbm(u, v, 64, 2, 7);
    // The cosine term is 0 at v = 0 and v = 1 and peaks halfway, which fades the damp out towards
    // the top and bottom edges.
    const float damp = smooth(0.15f, 0.45f, fbm(u, v, 2, 3, 8)) * (0.5f - 0.5f * std::cos(v * 6.2831853f));
    glm::vec3 c = glm::vec3(0.8f, 0.76f, 0.68f) * (1.0f + 0.08f * n + 0.05f * fine);
    c = mix3(c, glm::vec3(0.55f, 0.5f, 0.42f), damp * 0.6f);
    // A crack or two: thin ridges of low-frequency noise.
    const float crack = 1.0f - smooth(0.0f, 0.015f, std::fabs(fbm(u, v, 3, 4, 9)));
    // crack is 1 where the noise passes through zero and falls to 0 once it is 0.015 away, which
    // traces thin contour lines instead of blots.
    c *= 1.0f - 0.45f * crack;
    return {c, 0.5f + 0.15f * n + 0.1f * fine - 0.4f * crack, 0.92f};
}

Texel wood(float u, float v) {
    const int planks = 8;
    const float px = u * planks;
    const int plank = static_cast<int>(px);
    const float fx = px - static_cast<float>(plank);
    const float tone = hash01(plank, 0, 31);
    const float grain = fbm(u * 0.25f + tone, v, 4, 4, 10);
    // Twelve bands along v, bent by the grain. tone shifts the phase from plank to plank, so the
    // bands do not line up across a seam.
    const float rings = 0.5f + 0.5f * std::sin((v * 4.0f + grain * 3.0f + tone * 10.0f) * 6.2831853f * 3.0f);
    glm::vec3 c = mix3(glm::vec3(0.42f, 0.28f, 0.16f), glm::vec3(0.6f, 0.43f, 0.26f), tone * 0.6f + rings * 0.4f);
    const float seam = smooth(0.0f, 0.05f, std::min(fx, 1 - fx));
    c *= 0.55f + 0.45f * seam;
    // Nail heads at the plank ends.
    const float nail = std::hypot((fx - 0.5f) * 10.0f, (std::fmod(v * 2.0f + 0.95f, 1.0f) - 0.5f) * 10.0f * 8.0f / planks);
    // The distance is zero in the middle of the plank where v * 2 + 0.95 has a fraction of 0.5,
    // that is at v = 0.275 and 0.775: two nails per plank.
    if (nail < 0.35f) c = glm::vec3(0.2f, 0.19f, 0.18f);
    return {c, 0.4f + 0.5f * seam + 0.05f * rings, 0.75f};
}

Texel corrugated(float u, float v) {
    const float ridge = 0.5f + 0.5f * std::sin(u * 6.2831853f * 12.0f);
    const float streak = fbm(u * 0.25f, v, 8, 4, 11);
    // The weight grows from 0.3 at the top and bottom edges to 1 in the middle; being periodic in
    // v, it agrees where tiles meet.
    const float dirt = smooth(0.0f, 0.4f, fbm(u, v, 3, 4, 12)) * (0.65f - 0.35f * std::cos(v * 6.2831853f));
    glm::vec3 c = glm::vec3(0.48f, 0.52f, 0.55f) * (0.85f + 0.25f * ridge + 0.1f * streak);
    c = mix3(c, glm::vec3(0.45f, 0.3f, 0.2f), dirt * 0.6f);
    return {c, ridge, 0.45f + 0.4f * dirt};
}

Texel rustedSteel(float u, float v) {
    const float rust = smooth(-0.1f, 0.25f, fbm(u, v, 4, 5, 13));
    const float pit = fbm(u, v, 48, 2, 14);
    glm::vec3 steel = glm::vec3(0.32f, 0.33f, 0.35f) * (1.0f + 0.15f * fbm(u, v, 16, 3, 15));
    glm::vec3 r = mix3(glm::vec3(0.45f, 0.2f, 0.08f), glm::vec3(0.62f, 0.34f, 0.14f), 0.5f + pit);
    // Rivet rows along the plate edges.
    const float ry = std::fmod(v * 2.0f, 1.0f), rx = std::fmod(u * 8.0f, 1.0f);
    // rx counts eighths of the tile and ry halves, so the factors 0.5 and 2 bring both to one
    // scale and the rivets come out round, with a radius of 0.0125 of the tile. They sit at v =
    // 0.03 and 0.53, just below the seams.
    const float rivet = std::hypot((rx - 0.5f) * 0.5f, (ry - 0.06f) * 2.0f) < 0.05f ? 1.0f : 0.0f;
    glm::vec3 c = mix3(steel, r, rust);
    c *= 1.0f + 0.2f * rivet;
    const float seam = std::fmod(v * 2.0f, 1.0f) < 0.01f ? 1.0f : 0.0f;
    c *= 1.0f - 0.4f * seam;
    return {c, 0.5f + 0.2f * rust * pit + 0.4f * rivet - 0.4f * seam, 0.4f + 0.55f * rust};
}

Texel sand(float u, float v) {
    const float dunes = fbm(u, v, 2, 4, 16);
    // Twenty whole cycles along v, so the ripples meet at the tile edge; the added noise only
    // bends them.
    const float ripple = 0.5f + 0.5f * std::sin((v * 20.0f + fbm(u, v, 4, 3, 17) * 4.0f) * 6.2831853f);
    // generate samples at texel centres, so u * N is x + 0.5 and truncates to x: one random value
    // per texel.
    const float grain = hash01(static_cast<int>(u * N), static_cast<int>(v * N), 18);
    glm::vec3 c = glm::vec3(0.78f, 0.66f, 0.46f) * (1.0f + 0.12f * dunes + 0.06f * (grain - 0.5f));
    return {c, 0.5f + 0.3f * ripple * 0.5f + 0.2f * dunes, 0.95f};
}

Texel grass(float u, float v) {
    const float patch = fbm(u, v, 4, 4, 19);
    const float blades = fbm(u, v, 64, 2, 20);
    const float dry = smooth(0.05f, 0.35f, fbm(u, v, 2, 3, 21));
    glm::vec3 c = mix3(glm::vec3(0.22f, 0.38f, 0.14f), glm::vec3(0.46f, 0.46f, 0.22f), dry);
    c *= 0.8f + 0.35f * (0.5f + blades) + 0.1f * patch;
    return {c, 0.5f + 0.4f * blades + 0.1f * patch, 0.9f};
}

Texel gravel(float u, float v) {
    const Cell s = cellular(u, v, 24, 22);
    // f2 - f1 is zero on the line midway between two feature points and grows towards either one.
    // Small differences therefore become the dark gaps, and the rest the stones.
    const float stone = smooth(0.0f, 0.25f, s.f2 - s.f1);
    const glm::vec3 tint = mix3(glm::vec3(0.45f, 0.43f, 0.4f), glm::vec3(0.62f, 0.58f, 0.52f), s.id);
    const glm::vec3 c = mix3(glm::vec3(0.2f, 0.19f, 0.17f), tint * (0.9f + 0.2f * fbm(u, v, 64, 2, 23)), stone);
    return {c, stone * (1.0f - 0.6f * s.f1), 0.8f};
}

Texel snow(float u, float v) {
    const float drift = fbm(u, v, 4, 5, 24);
    // About 1.5 percent of texels sparkle, and they are made much smoother than the snow around
    // them.
    const float sparkle = hash01(static_cast<int>(u * N), static_cast<int>(v * N), 25) > 0.985f ? 1.0f : 0.0f;
    glm::vec3 c = glm::vec3(0.9f, 0.93f, 0.97f) * (1.0f + 0.06f * drift);
    c = mix3(c, glm::vec3(0.78f, 0.84f, 0.92f), smooth(0.0f, 0.4f, -drift) * 0.5f);
    return {c, 0.5f + 0.4f * drift, 0.7f - 0.5f * sparkle};
}

Texel asphalt(float u, float v) {
    const float n = fbm(u, v, 8, 4, 26);
    const float stones = hash01(static_cast<int>(u * N), static_cast<int>(v * N), 27);
    const float patchy = smooth(0.1f, 0.3f, fbm(u, v, 2, 3, 28));
    glm::vec3 c = glm::vec3(0.2f, 0.2f, 0.21f) * (1.0f + 0.15f * n);
    if (stones > 0.9f) c += glm::vec3(0.12f);
    c = mix3(c, glm::vec3(0.13f), patchy * 0.5f);
    return {c, 0.5f + 0.1f * n + (stones > 0.9f ? 0.2f : 0.0f), 0.85f - 0.2f * patchy};
}

Texel water(float u, float v) {
    const float w = fbm(u, v, 4, 4, 29);
    // Eight cycles along u and five along v give slanting waves; both must stay whole numbers for
    // the tile to close.
    const float ripples = 0.5f + 0.5f * std::sin((u * 8.0f + v * 5.0f + w * 2.0f) * 6.2831853f);
    glm::vec3 c = glm::vec3(0.12f, 0.26f, 0.32f) * (1.0f + 0.35f * w + 0.15f * (ripples - 0.5f));
    return {c, 0.5f + 0.3f * ripples * 0.5f + 0.2f * w, 0.08f};
}

// Steel plates in four courses, the joints of one course set half a plate from the next,
// welded along every joint; the paint is a little different on each plate, rubbed through
// here and there, and rust runs down the plate from the seam above.
Texel paintedSteel(float u, float v) {
    const int courses = 4, plates = 2;
    const float cy = v * courses;
    const int course = static_cast<int>(cy);
    const float fy = cy - static_cast<float>(course);  // 0 at the seam above, 1 at the one below
    const float cx = u * plates + (course % 2 ? 0.5f : 0.0f);
    // With half a plate of offset cx can reach 2.5, and the modulo gives the part past the right
    // edge the number of plate 0, whose tone it has to share.
    const int plate = static_cast<int>(std::floor(cx)) % plates;
    const float fx = cx - std::floor(cx);
    const float tone = hash01(plate, course, 51);
    const float wash = fbm(u, v, 4, 4, 52);
    const float peel = fbm(u, v, 64, 2, 53);  // the paint's own grain
    glm::vec3 c = glm::vec3(0.5f, 0.52f, 0.54f) * (0.94f + 0.12f * tone + 0.1f * wash + 0.04f * peel);
    // Grime gathers on the lower edge of each plate.
    c *= 1.0f - 0.12f * smooth(0.7f, 1.0f, fy);
    // Rust streaks hang from the seam above: thin in u, each its own length.
    const float streakLine = smooth(0.0f, 0.3f, fbm(u, 0.37f, 32, 3, 54));
    // Both this noise and streakLine take a fixed v, so they depend on u alone and each streak
    // runs straight down. The length is 0.25 to 0.85 of a course; a streak of length 0.5 is at
    // half strength when fy is 0.25.
    const float streakLength = 0.25f + 0.6f * clamp01(0.5f + fbm(u, 0.71f, 8, 2, 55));
    const float streak = streakLine * clamp01(1.0f - fy / streakLength) * (0.75f + 0.25f * fbm(u, v, 16, 2, 56));
    const glm::vec3 rust = mix3(glm::vec3(0.42f, 0.2f, 0.08f), glm::vec3(0.6f, 0.33f, 0.14f), clamp01(0.5f + peel));
    c = mix3(c, rust, 0.9f * streak);
    // Chips where the paint has worn through to bare, rusting steel.
    const float chip = smooth(0.4f, 0.46f, fbm(u, v, 16, 3, 57)) * smooth(0.0f, 0.3f, fbm(u, v, 4, 2, 58));
    // chip multiplies a fine noise by a broad one, so chips appear only in some regions. It is
    // mixed in after the streaks and before the weld beads, which cover both.
    c = mix3(c, rust * 0.7f, chip);
    // The weld beads: a raised, rippled line along each joint, darker than the paint.
    const float seamY = std::min(fy, 1.0f - fy) / courses;  // texture units from the joint
    // Dividing by the number of plates or courses turns both distances into texture units, so one
    // width of 0.004 suits beads in either direction. ripple then follows u along a level joint
    // and v along an upright one.
    const float seamX = std::min(fx, 1.0f - fx) / plates;
    const float bead = std::max(1.0f - smooth(0.0f, 0.004f, seamY), 1.0f - smooth(0.0f, 0.004f, seamX));
    const float ripple = 0.5f + 0.5f * std::sin((seamY < seamX ? u : v) * 6.2831853f * 96.0f);
    c = mix3(c, glm::vec3(0.3f, 0.29f, 0.28f) * (0.9f + 0.2f * ripple), bead * 0.85f);
    const float height = 0.45f + 0.05f * wash + 0.03f * peel - 0.08f * chip + bead * (0.3f + 0.1f * ripple);
    return {c, height, 0.55f + 0.35f * std::max(streak, chip)};
}

Texel flat(float, float) { return {glm::vec3(1.0f), 1.0f, 0.8f}; }

using Recipe = Texel (*)(float, float);
// Indexed by layer, in the same order as the table of names.
constexpr Recipe recipes[SurfaceTextures::count] = {flat,   concrete, brick, plaster, wood,    corrugated, rustedSteel,
                                                    sand,   grass,    gravel, snow,   asphalt, water,
                                                    paintedSteel};

// The recipes may overshoot 0..1 slightly; the clamp here keeps that from wrapping round in the
// byte.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }
float toLinear(float c) { return c * c; }  // the shaders' gamma 2

constexpr char magic[8] = {'S', 'F', 'S', 'U', 'R', 'F', '\0', '\0'};

} // namespace

const std::array<SurfaceInfo, SurfaceTextures::count>& SurfaceTextures::surfaces() { return table; }

std::string SurfaceTextures::defaultCachePath() {
    return (userCacheFolder() / "surfaces.bin").string();
}

std::uint32_t SurfaceTextures::find(std::string_view name) {
    // Starts at 1 because layer 0 is the result for no match anyway.
    for (std::uint32_t i = 1; i < table.size(); ++i)
        if (table[i].name == name) return i;
    return 0;
}

// colorHeight must have room for layerBytes bytes, and layer must be below count. Each call writes
// its whole layer, rows in order of rising v.
void SurfaceTextures::generate(std::uint32_t layer, std::uint8_t* colorHeight) {
    const Recipe recipe = recipes[layer];
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const Texel t = recipe((static_cast<float>(x) + 0.5f) / N, (static_cast<float>(y) + 0.5f) / N);
            const std::size_t i = (static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x)) * 4;
            colorHeight[i + 0] = byte(t.color.r);
            colorHeight[i + 1] = byte(t.color.g);
            colorHeight[i + 2] = byte(t.color.b);
            colorHeight[i + 3] = byte(t.height);
        }
}

void SurfaceTextures::cloudNoise(std::vector<std::uint8_t>& out, int side) {
    out.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 2);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side), v = (static_cast<float>(y) + 0.5f) / static_cast<float>(side);
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)) * 2;
            // Two bytes per texel: cloud density first, star brightness second. The density is
            // centred on 0.5 and clamped at both ends.
            out[i] = byte(0.5f + 0.8f * fbm(u, v, 4, 5, 40) + 0.3f * fbm(u, v, 16, 3, 41));
            // A sparse field of stars of a few brightnesses.
            const float star = hash01(x, y, 42);
            // About 0.4 percent of texels become stars. The small range above the threshold is
            // stretched to 0.2..1, so a hash of 0.998 gives brightness 0.6.
            out[i + 1] = star > 0.996f ? byte((star - 0.996f) / 0.004f * 0.8f + 0.2f) : 0;
        }
}

void SurfaceTextures::computeMeans() {
    for (std::uint32_t l = 0; l < count; ++l) {
        // Averages linear light and not the stored values: half black and half white texels give
        // 0.5. The sum is in doubles so that adding many small terms loses no precision. The
        // height byte is left out, and color_ must be filled beforehand.
        glm::dvec3 sum{0.0};
        const std::uint8_t* p = color_.data() + l * layerBytes;
        for (std::size_t i = 0; i < layerBytes; i += 4)
            sum += glm::dvec3(toLinear(p[i] / 255.0f), toLinear(p[i + 1] / 255.0f), toLinear(p[i + 2] / 255.0f));
        mean_[l] = glm::vec3(sum / static_cast<double>(layerBytes / 4));
    }
}

// Returns true only when the pixels came from the cache. False means they were generated, whether
// or not the cache could be written, so color_ and the means are ready either way.
bool SurfaceTextures::load(const std::string& cacheFile) {
    const std::size_t total = layerBytes * count;
    color_.assign(total, 0);
    const std::uint32_t header[3] = {version, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(count)};
    if (!cacheFile.empty()) {
        std::ifstream in(cacheFile, std::ios::binary);
        char m[8] = {};
        std::uint32_t h[3] = {};
        // The checks run from cheap to costly, and the pixels are read only after the magic and
        // header match. A change to a recipe needs a new version, or old caches still match and
        // bring back the former pixels. Numbers are stored in the machine's own byte order.
        if (in && in.read(m, sizeof m) && std::memcmp(m, magic, sizeof m) == 0 &&
            in.read(reinterpret_cast<char*>(h), sizeof h) && std::memcmp(h, header, sizeof h) == 0 &&
            in.read(reinterpret_cast<char*>(color_.data()), static_cast<std::streamsize>(total))) {
            computeMeans();
            return true;
        }
    }
    // A cache that broke off partway may have left pixels in color_; generating every layer
    // overwrites them all.
    for (std::uint32_t l = 0; l < count; ++l) generate(l, color_.data() + l * layerBytes);
    computeMeans();
    if (cacheFile.empty()) return false;
    // Written beside the final name and renamed over it, so a reader never sees half a file.
    std::error_code ec;
    // The error is not examined here: if the folder is still missing, opening the temporary file
    // fails and the test of the stream below reports it.
    std::filesystem::create_directories(std::filesystem::path(cacheFile).parent_path(), ec);
    const std::string tmp = cacheFile + ".tmp";
    {
        // The enclosing block closes the stream, and so flushes it, before the rename further
        // down.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(magic, sizeof magic);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(color_.data()), static_cast<std::streamsize>(total));
        if (!out) {
            log("render: cannot write the surface cache " + cacheFile);
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, cacheFile, ec);
    // A failed rename costs only the cache; the pixels in memory are complete, and the next load
    // finds no match and generates them again.
    if (ec) log("render: cannot write the surface cache " + cacheFile);
    return false;
}

} // namespace sf
