/*
 * Works out a colour's hue, then swaps reds and greens for a fixed orange or blue while keeping
 * the alpha.
 */
#include "platform/client/hud_palette.hpp"

#include <algorithm>
#include <cmath>

namespace sf {

glm::vec4 colourBlindSafe(glm::vec4 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float chroma = hi - lo;
    // Washed-out and dark colours carry no red/green meaning.
    if (hi <= 0.05f || chroma / hi < 0.35f) return c;
    float hue;  // degrees
    // Adding 6 before the wrap keeps hues just below red positive: (1, 0, 0.25) gives 5.75, or 345
    // degrees, and counts as red.
    if (hi == c.r) hue = 60.0f * std::fmod((c.g - c.b) / chroma + 6.0f, 6.0f);
    else if (hi == c.g) hue = 60.0f * ((c.b - c.r) / chroma + 2.0f);
    else hue = 60.0f * ((c.r - c.g) / chroma + 4.0f);
    if (hue < 25.0f || hue >= 330.0f) return {glm::vec3{1.0f, 0.62f, 0.05f} * std::max(hi, 0.8f), c.a};  // red
    if (hue >= 75.0f && hue < 170.0f) return {glm::vec3{0.1f, 0.35f, 1.0f} * std::max(hi, 0.8f), c.a};  // green
    return c;
}

} // namespace sf
