// Generated surfaces: every layer tiles without a seam, and the cache on disk is written
// once, read back identical, and replaced when it is damaged.
#include "platform/render/surface_textures.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

namespace sf {
namespace {

constexpr int N = SurfaceTextures::size;

TEST(SurfaceTextures, EveryLayerTilesWithoutASeam) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(N) * N * 4);
    for (std::uint32_t layer = 1; layer < SurfaceTextures::count; ++layer) {
        SCOPED_TRACE(std::string(SurfaceTextures::surfaces()[layer].name));
        SurfaceTextures::generate(layer, px.data());
        const auto at = [&](int x, int y, int c) { return double(px[(static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)]); };
        // Step across the wrap (last column to first) against an ordinary step inside.
        double wrapX = 0, insideX = 0, wrapY = 0, insideY = 0;
        for (int i = 0; i < N; ++i)
            for (int c = 0; c < 4; ++c) {
                wrapX += std::fabs(at(N - 1, i, c) - at(0, i, c));
                insideX += std::fabs(at(N / 2 - 1, i, c) - at(N / 2, i, c));
                wrapY += std::fabs(at(i, N - 1, c) - at(i, 0, c));
                insideY += std::fabs(at(i, N / 2 - 1, c) - at(i, N / 2, c));
            }
        EXPECT_LT(wrapX, insideX * 2.5 + N * 4 * 2.0);
        EXPECT_LT(wrapY, insideY * 2.5 + N * 4 * 2.0);
        // And it is not one flat colour.
        double lo = 255 * 3, hi = 0;
        for (int i = 0; i < N * N; ++i) {
            const double sum = at(i % N, i / N, 0) + at(i % N, i / N, 1) + at(i % N, i / N, 2);
            lo = std::min(lo, sum);
            hi = std::max(hi, sum);
        }
        EXPECT_GT(hi - lo, 30.0);
    }
}

TEST(SurfaceTextures, CacheIsWrittenReadBackAndReplacedWhenDamaged) {
    const auto dir = std::filesystem::temp_directory_path() / ("sf_surfaces_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = (dir / "sub" / "surfaces.bin").string();

    SurfaceTextures first;
    EXPECT_FALSE(first.load(file));  // nothing cached yet: generated
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto size = std::filesystem::file_size(file);
    EXPECT_GE(size, first.colorHeight().size());

    SurfaceTextures second;
    EXPECT_TRUE(second.load(file));
    EXPECT_EQ(second.colorHeight(), first.colorHeight());
    for (std::uint32_t l = 0; l < SurfaceTextures::count; ++l) EXPECT_EQ(second.meanLinear(l), first.meanLinear(l));

    // Cut short, as by a crash while writing by hand: generated again and the file mended.
    std::filesystem::resize_file(file, size / 2);
    SurfaceTextures third;
    EXPECT_FALSE(third.load(file));
    EXPECT_EQ(third.colorHeight(), first.colorHeight());
    EXPECT_EQ(std::filesystem::file_size(file), size);
    std::filesystem::remove_all(dir);
}

TEST(SurfaceTextures, NamesFindTheirLayersAndUnknownNamesAreFlat) {
    EXPECT_EQ(SurfaceTextures::find("flat"), 0u);
    EXPECT_EQ(SurfaceTextures::find("no such surface"), 0u);
    EXPECT_EQ(SurfaceTextures::find(""), 0u);
    for (std::uint32_t l = 1; l < SurfaceTextures::count; ++l)
        EXPECT_EQ(SurfaceTextures::find(SurfaceTextures::surfaces()[l].name), l);
}

} // namespace
} // namespace sf
