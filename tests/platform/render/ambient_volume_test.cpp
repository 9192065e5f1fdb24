#include "platform/render/ambient_volume.hpp"

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace sf {
namespace {

AmbientBox box(glm::vec3 lo, glm::vec3 hi) {
    AmbientBox b;
    b.center = (lo + hi) * 0.5f;
    b.half = (hi - lo) * 0.5f;
    return b;
}

// A yard: a floor with its top at y 0, a wall 3 m high along z = 2 meeting a second wall
// along x = -5 in a corner, a crate in the open, and a roof on posts.
std::vector<AmbientBox> yard() {
    return {
        box({-30, -1, -30}, {30, 0, 30}),        // floor
        box({-5, 0, 2}, {5, 3, 2.3f}),           // wall along x
        box({-5.3f, 0, -4}, {-5, 3, 2.3f}),      // wall along z, the corner at (-5, 2)
        box({2.5f, 0, -3.5f}, {3.5f, 1, -2.5f}), // crate
        box({6, 2.8f, -10}, {14, 3, -2}),        // a porch roof
        box({6, 0, -10}, {6.2f, 2.8f, -9.8f}),   // one of its posts
    };
}

TEST(AmbientVolume, CrowdedPlacesSeeLessSkyThanTheOpen) {
    AmbientBakeSettings settings;
    const AmbientVolume v = bakeAmbientVolume(yard(), settings, 2);
    ASSERT_FALSE(v.empty());
    const float open = v.visibility({0, 0.4f, -7});
    const float wallFoot = v.visibility({0, 0.4f, 1.6f});
    const float corner = v.visibility({-4.6f, 0.4f, 1.6f});
    const float byCrate = v.visibility({3, 0.4f, -2.1f});
    const float underRoof = v.visibility({10, 0.4f, -6});
    EXPECT_GT(open, 0.97f);
    EXPECT_EQ(v.visibility({0, 30, 0}), 1.0f) << "open sky above everything";
    EXPECT_EQ(v.visibility({0, 3.4f, 2.15f}), 1.0f) << "on top of the wall";
    EXPECT_LT(wallFoot, open - 0.2f);
    EXPECT_LT(corner, wallFoot - 0.1f);
    EXPECT_LT(byCrate, open - 0.1f);
    EXPECT_LT(underRoof, 0.4f);
    // A wall's face at mid height sees the half of the sky in front of it, and then some:
    // the wall itself does not darken its own face.
    EXPECT_GT(v.visibility({0, 1.5f, 1.6f}), 0.5f);
    // The solid floor below its top is not darker than the floor's face above it.
    EXPECT_GE(v.visibility({0, -0.2f, -7}), open - 0.02f);
}

TEST(AmbientVolume, SameLayoutSameBytesWhateverTheThreads) {
    AmbientBakeSettings settings;
    settings.cellSize = 0.75f;
    const AmbientVolume one = bakeAmbientVolume(yard(), settings, 1);
    const AmbientVolume four = bakeAmbientVolume(yard(), settings, 4);
    EXPECT_EQ(one.cells, four.cells);
    EXPECT_EQ(one.size, four.size);
    // A moved crate is another layout, another key.
    std::vector<AmbientBox> moved = yard();
    moved[3].center.x += 0.5f;
    EXPECT_NE(ambientBakeKey(moved, settings), ambientBakeKey(yard(), settings));
    EXPECT_TRUE(bakeAmbientVolume({}, settings).empty());
}

TEST(AmbientVolume, TooManyCellsMakeTheCellsLarger) {
    AmbientBakeSettings settings;
    settings.maxCells = 20000;
    const AmbientVolume v = bakeAmbientVolume(yard(), settings, 1);
    EXPECT_LE(static_cast<std::uint32_t>(v.size.x * v.size.y * v.size.z), settings.maxCells);
    EXPECT_GT(v.cellSize, settings.cellSize);
    EXPECT_LT(v.visibility({10, 0.4f, -6}), 0.5f);
}

TEST(AmbientVolume, KeptOnDiskOnceReadBackAndRebuiltWhenDamaged) {
    const auto folder = std::filesystem::temp_directory_path() / ("sf_ambient_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    AmbientBakeSettings settings;
    settings.cellSize = 1.0f;
    const std::vector<AmbientBox> boxes = yard();

    AmbientBakeReport first, second;
    const AmbientVolume baked = loadOrBakeAmbientVolume(folder.string(), boxes, settings, 2, &first);
    EXPECT_FALSE(first.fromDisk);
    ASSERT_TRUE(std::filesystem::exists(first.file));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left beside it";
    const auto written = std::filesystem::last_write_time(first.file);

    const AmbientVolume read = loadOrBakeAmbientVolume(folder.string(), boxes, settings, 2, &second);
    EXPECT_TRUE(second.fromDisk);
    EXPECT_EQ(read.cells, baked.cells);
    EXPECT_EQ(read.size, baked.size);
    EXPECT_EQ(read.origin, baked.origin);
    EXPECT_EQ(read.cellSize, baked.cellSize);
    EXPECT_EQ(std::filesystem::last_write_time(first.file), written) << "read, not written again";

    // Damaged files are not used: each is baked again and kept whole.
    const std::uintmax_t size = std::filesystem::file_size(first.file);
    struct Damage {
        const char* name;
        void (*apply)(const std::filesystem::path&, std::uintmax_t);
    };
    const Damage damages[] = {
        {"a flipped byte in the cells",
         [](const std::filesystem::path& f, std::uintmax_t n) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(n - 10));
             io.put('\x01');
         }},
        {"cut short", [](const std::filesystem::path& f, std::uintmax_t n) { std::filesystem::resize_file(f, n / 2); }},
        {"the header only", [](const std::filesystem::path& f, std::uintmax_t) { std::filesystem::resize_file(f, 20); }},
        {"empty", [](const std::filesystem::path& f, std::uintmax_t) { std::filesystem::resize_file(f, 0); }},
        {"trailing bytes",
         [](const std::filesystem::path& f, std::uintmax_t) {
             std::ofstream(f, std::ios::app | std::ios::binary) << "junk";
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        d.apply(first.file, size);
        AmbientBakeReport again;
        const AmbientVolume rebuilt = loadOrBakeAmbientVolume(folder.string(), boxes, settings, 1, &again);
        EXPECT_FALSE(again.fromDisk);
        EXPECT_EQ(rebuilt.cells, baked.cells);
        EXPECT_EQ(std::filesystem::file_size(first.file), size);
        const auto reread = loadAmbientVolume(first.file, ambientBakeKey(boxes, settings));
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(reread->cells, baked.cells);
    }
    // Another layout's key does not read this file.
    EXPECT_FALSE(loadAmbientVolume(first.file, ambientBakeKey(boxes, settings) + 1).has_value());
    std::filesystem::remove_all(folder);
}

TEST(AmbientVolume, RotatedAndScaledBoxesOccludeWhereTheyStand) {
    // A wall turned 90 degrees about y from a unit box stretched along x: it runs along z.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), {0, 1.5f, 0});
    world = glm::rotate(world, glm::radians(90.0f), glm::vec3(0, 1, 0));
    world = glm::scale(world, {10, 3, 0.3f});
    const AmbientBox wall = AmbientBox::fromLocal(world, glm::vec3(0), glm::vec3(0.5f));
    EXPECT_NEAR(wall.half.x, 5.0f, 1e-4f);
    EXPECT_NEAR(wall.half.z, 0.15f, 1e-4f);
    const AmbientVolume v = bakeAmbientVolume({box({-20, -1, -20}, {20, 0, 20}), wall}, AmbientBakeSettings{}, 1);
    EXPECT_LT(v.visibility({0.6f, 0.4f, 0}), 0.8f) << "beside the wall, which runs along z";
    EXPECT_GT(v.visibility({0, 0.4f, 7}), 0.97f) << "past its end";
}

} // namespace
} // namespace sf
