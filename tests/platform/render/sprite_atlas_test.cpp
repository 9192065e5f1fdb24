/*
 * Builds two atlases independently and compares their pixels, then looks up a list of required
 * names in one of them and counts the covered texels in each sprite's cell.
 */
#include "platform/render/sprite_atlas.hpp"

#include <string>

#include <gtest/gtest.h>

namespace sf {
namespace {

TEST(SpriteAtlas, DrawsEveryNamedSpriteDeterministically) {
    const SpriteAtlas a, b;
    EXPECT_EQ(a.pixels(), b.pixels());
    // Id 0 is also what an unknown name returns, as the last check shows, so the required sprites
    // must have other ids.
    EXPECT_EQ(a.find("ui/white"), 0u);

    std::vector<std::string> required = {"ui/coin", "ui/lock", "ui/stick_base", "ui/stick_knob", "ui/arrow_up",
                                         "ui/arrow_down", "ui/arrow_left", "ui/arrow_right", "ui/minimap_marker"};
    for (const char* t : {"fire", "aim", "reload", "use", "jump", "crouch", "melee", "grenade", "switch_weapon",
                          "fire_mode", "flashlight", "pause"})
        required.push_back(std::string("touch/") + t);
    for (int i = 0; i < 10; ++i) required.push_back("icons/weapon" + std::to_string(i));

    for (const std::string& name : required) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(a.contains(name));
        const SpriteId id = a.find(name);
        EXPECT_NE(id, 0u);
        // Some but not all of the cell is covered: a shape, not a blank or a full square.
        const glm::vec4 uv = a.uv(id);
        // The first two uv components are fractions of the atlas side, so multiplying by the size
        // gives the cell's first texel.
        const int x0 = static_cast<int>(uv.x * SpriteAtlas::size), y0 = static_cast<int>(uv.y * SpriteAtlas::size);
        // Counts texels whose alpha, the fourth byte of each, is above 40, which leaves out faint
        // edges.
        int covered = 0;
        for (int y = y0; y < y0 + SpriteAtlas::cellSize; ++y)
            for (int x = x0; x < x0 + SpriteAtlas::cellSize; ++x)
                covered += a.pixels()[(static_cast<std::size_t>(y) * SpriteAtlas::size + static_cast<std::size_t>(x)) * 4 + 3] > 40;
        EXPECT_GT(covered, 100);
        EXPECT_LT(covered, SpriteAtlas::cellSize * SpriteAtlas::cellSize);
    }
    EXPECT_EQ(a.find("no/such"), 0u);
}

} // namespace
} // namespace sf
