// A store file that cannot be used is moved aside, never deleted, and a fresh store starts.
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "platform/prefs/store_file_rescue.hpp"
#include "tests/platform/prefs/raw_db.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <cctype>

namespace sf {
namespace {

namespace fs = std::filesystem;

// Reads in binary through stream buffer iterators, so whitespace, zero bytes and line endings
// arrive unchanged. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "prefs.db.corrupt-" followed by YYYYMMDD-HHMMSS.
bool isDatedName(const std::string& name) {
    const std::string prefix = "prefs.db.corrupt-";
    // The 15 is eight digits, a hyphen and six digits. Checking the exact length first keeps the
    // indexing below in range and also refuses a name with a "-2" ending.
    if (name.size() != prefix.size() + 15 || !name.starts_with(prefix))
        return false;
    for (std::size_t i = 0; i < 15; ++i) {
        const char c = name[prefix.size() + i];
        // Index 8 must hold the hyphen and the other positions a digit. The cast matters because
        // isdigit is undefined for negative char values.
        if (i == 8 ? c != '-' : !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the caller opens it again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A real store with enough keys to span many pages, closed cleanly.
void writeGoodStore(const fs::path& file) {
    SqlitePreferenceStore store(file);
    for (int i = 0; i < 2000; ++i)
        store.setInt("key-" + std::to_string(i), i);
    store.setInt("cash", 500);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamage[] = {
    {"NotADatabase",
     [](const fs::path& file) {
         std::string text;
         for (int i = 0; i < 400; ++i)
             text += "cash=500;sound=1;";
         writeFile(file, text);
     }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
         writeGoodStore(file);
         // Keeps the first two fifths, so the SQLite header survives while later pages are gone.
         fs::resize_file(file, fs::file_size(file) * 2 / 5);
     }},
    {"OverwrittenPages",
     [](const fs::path& file) {
         writeGoodStore(file);
         std::string bytes = readFile(file);
         // Keeps the fill below inside the string: it ends at byte 20480, so the file must be
         // longer than that.
         ASSERT_GT(bytes.size(), 5u * 4096u);
         // Overwrites bytes 8192 to 20479 and leaves the start of the file, with its SQLite
         // header, intact.
         std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 5 * 4096, '\x5a');
         writeFile(file, bytes);
     }},
    {"DatabaseOfAnotherShape",
     [](const fs::path& file) {
         // This one is a sound SQLite database; only the columns of its table differ, so damage
         // checks alone would not reject it.
         test::RawDb raw(file);
         raw.exec("CREATE TABLE prefs(name TEXT, score REAL)");
         raw.exec("INSERT INTO prefs VALUES('cash', 1.5)");
     }},
};

class StoreRecovery : public ::testing::TestWithParam<Damage> {
protected:
    test::TempDir dir;
    fs::path file = dir / "prefs.db";

    // Lists the main files moved aside, without their companions, so one rescue counts as one
    // entry. Sorting is needed because directory iteration has no fixed order.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (const std::string name = entry.path().filename().string();
                name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm") && !name.ends_with(".sflog0") && !name.ends_with(".sflog1"))
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_P(StoreRecovery, MovesTheFileAsideAndStartsFresh) {
    GetParam().apply(file);
    // Must be read before the store opens, since opening moves this file away and puts a fresh one
    // at the same path.
    const std::string original = readFile(file);

    ScopedLogCapture captured;
    {
        SqlitePreferenceStore store(file);
        EXPECT_TRUE(store.persistent());
        // The two cases built by writeGoodStore held cash as 500, so its absence shows that
        // nothing was carried over from the old file.
        EXPECT_FALSE(store.hasKey("cash"));
        store.setInt("cash", 60);
    }

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(isDatedName(aside[0].filename().string())) << aside[0];
    EXPECT_EQ(readFile(aside[0]), original);

    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_NE(captured.lines()[0].find(file.string() + " is unusable"), std::string::npos);
    EXPECT_NE(captured.lines()[0].find("moved it to " + aside[0].string()), std::string::npos);

    // Drops the rescue message, so the check at the end sees only what the second open logs.
    captured.clear();
    SqlitePreferenceStore fresh(file);
    EXPECT_EQ(fresh.getInt("cash", 0), 60);
    EXPECT_TRUE(captured.lines().empty());
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Damaged, StoreRecovery, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFileRescue, MovesLogAndSharedMemoryFilesWithTheDatabase) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    writeFile(file, std::string(8192, 'x'));
    const char* companions[] = {"-wal", "-shm", ".sflog0", ".sflog1"};
    // Each companion holds its own suffix, such as "-wal bytes", so a swapped or rewritten file
    // shows up when read back.
    for (const char* suffix : companions)
        writeFile(file.string() + suffix, std::string(suffix) + " bytes");
    {
        ScopedLogCapture captured;
        SqlitePreferenceStore store(file);
        EXPECT_TRUE(store.persistent());
        store.setInt("cash", 1); // the fresh store's log starts empty, not with the old one's bytes
    }
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") == std::string::npos)
            continue;
        // The moved database itself ends with none of these suffixes and is not counted.
        for (const char* suffix : companions)
            if (name.ends_with(suffix)) {
                EXPECT_EQ(readFile(entry.path()), std::string(suffix) + " bytes") << name;
                ++moved;
            }
    }
    // Without this count, a companion that was left behind would go unnoticed, because the loop
    // only checks the files it finds.
    EXPECT_EQ(moved, 4);
    SqlitePreferenceStore fresh(file);
    EXPECT_EQ(fresh.getInt("cash", 0), 1);
}

TEST(StoreFileRescue, SecondRescueInTheSameSecondTakesANewName) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    // One time value is passed to both calls, so the names are certain to collide however long the
    // test takes.
    const auto now = std::chrono::system_clock::now();
    writeFile(file, "first");
    const auto first = moveStoreFileAside(file, now);
    writeFile(file, "second");
    const auto second = moveStoreFileAside(file, now);
    // Stops the test before either result is dereferenced if a move failed.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->string(), first->string() + "-2");
    // Reading both back shows that the second move did not replace the first file.
    EXPECT_EQ(readFile(*first), "first");
    EXPECT_EQ(readFile(*second), "second");
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
} // namespace sf
