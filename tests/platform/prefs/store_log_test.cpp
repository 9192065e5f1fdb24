// The store's own log: what a killed run leaves in it is taken in when the store next
// opens, damage in it costs only what follows the damage, and a database that refuses
// the records leaves them in the log until it takes them.
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "tests/platform/prefs/child_process.hpp"
#include "tests/platform/prefs/faulty_vfs.hpp"
#include "tests/platform/prefs/raw_db.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace sf {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uintmax_t logBytes(const fs::path& file) {
    std::uintmax_t total = 0;
    for (const char* suffix : {".sflog0", ".sflog1"}) {
        std::error_code ec;
        const auto size = fs::file_size(file.string() + suffix, ec);
        total += ec ? 0 : size;
    }
    return total;
}

// Copies the store's files as they are this moment: what a kill now would leave.
void copyStore(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    for (const char* suffix : {"", "-wal", ".sflog0", ".sflog1"})
        if (fs::exists(from.string() + suffix))
            fs::copy_file(from.string() + suffix, to.string() + suffix, fs::copy_options::overwrite_existing);
}

std::string key(int i) { return "key" + std::to_string(100 + i); } // all the same length

TEST(StoreLog, WritesAKilledRunLeftInTheLogAreInTheStoreAndItsFileAfterTheNextOpen) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    { SqlitePreferenceStore store(file); store.setInt("gone", 1); }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = test::forkChild([&] {
        SqliteStoreOptions options;
        options.deferApplying = true; // nothing reaches SQLite before the kill
        SqlitePreferenceStore store(file, options);
        for (int i = 1; i <= 40; ++i) store.setInt(key(i), i);
        store.setInt(key(7), 700);
        store.deleteKey("gone");
        const char byte = 'w';
        if (write(ready[1], &byte, 1) != 1) return 3;
        for (;;) pause();
    });
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    const int status = test::waitStatus(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    close(ready[0]);
    close(ready[1]);
    {
        test::RawDb raw(file); // the database alone has none of them
        EXPECT_EQ(raw.value(key(1)), std::nullopt);
        EXPECT_EQ(raw.value("gone"), 1);
    }
    ASSERT_GT(logBytes(file), 0u);

    ScopedLogCapture captured;
    {
        SqlitePreferenceStore store(file);
        EXPECT_EQ(logBytes(file), 0u); // taken into the database, then emptied
        EXPECT_EQ(store.getInt(key(40), 0), 40);
        EXPECT_EQ(store.getInt(key(7), 0), 700);
        EXPECT_FALSE(store.hasKey("gone"));
    }
    EXPECT_TRUE(captured.lines().empty());
    EXPECT_EQ(logBytes(file), 0u);
    test::RawDb raw(file);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(raw.value(key(i)), i == 7 ? 700 : i) << i;
    EXPECT_EQ(raw.value("gone"), std::nullopt);
}

TEST(StoreLog, ATornOrDamagedRecordEndsTheReplayAndTheRecordsBeforeItAreKept) {
    const struct {
        const char* name;
        std::function<void(std::string& log, std::size_t record)> damage;
        int kept;        // of 20 records
        bool logged;     // a kill only ever cuts the last record short: no damage
    } cases[] = {
        {"torn last record", [](std::string& log, std::size_t record) { log.resize(20 * record - record / 2); }, 19,
         false},
        {"damaged 8th record", [](std::string& log, std::size_t record) { log[7 * record + 14] ^= 0x20; }, 7, true},
        {"zeros over the 12th record onwards",
         [](std::string& log, std::size_t record) { std::fill(log.begin() + 11 * record, log.end(), '\0'); }, 11,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path live = dir / "live" / "prefs.db", file = dir / "prefs.db";
        {
            SqliteStoreOptions options;
            options.deferApplying = true;
            SqlitePreferenceStore store(live, options);
            for (int i = 1; i <= 20; ++i) store.setInt(key(i), i);
            copyStore(live, file);
        }
        std::string log = readFile(file.string() + ".sflog0");
        // 20 records of one length, and the end mark (4 bytes) after them.
        ASSERT_EQ((log.size() - 4) % 20, 0u);
        c.damage(log, (log.size() - 4) / 20);
        writeFile(file.string() + ".sflog0", log);

        ScopedLogCapture captured;
        {
            SqliteStoreOptions options;
            options.deferApplying = true;
            SqlitePreferenceStore store(file, options);
            for (int i = 1; i <= 20; ++i) EXPECT_EQ(store.hasKey(key(i)), i <= c.kept) << i;
            store.setInt("after", 1); // appended after the good records, not after the bad
            copyStore(file, dir / "again" / "prefs.db");
        }
        ASSERT_EQ(captured.lines().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(captured.lines()[0].find("damaged record after 7 good ones"), std::string::npos)
                << captured.lines()[0];
        }
        {
            test::RawDb raw(file);
            for (int i = 1; i <= 20; ++i) EXPECT_EQ(raw.value(key(i)).has_value(), i <= c.kept) << i;
        }
        SqlitePreferenceStore again(dir / "again" / "prefs.db");
        EXPECT_EQ(again.getInt("after", 0), 1);
        EXPECT_EQ(again.getInt(key(c.kept), 0), c.kept);
    }
}

TEST(StoreLog, RecordsTheDatabaseRefusesStayInTheLogAndGoInOnceItHasRoom) {
    test::FaultyVfs::install();
    test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    SqliteStoreOptions options;
    options.vfs = test::FaultyVfs::name;
    ScopedLogCapture captured;
    {
        SqlitePreferenceStore store(file, options);
        ASSERT_TRUE(store.logging());
        store.setInt("cash", 10);
        test::FaultyVfs::full = true;
        store.setInt("cash", 20);
        store.setInt("sound", 1);
        EXPECT_EQ(store.pendingWrites(), 0u); // on disk, in the log
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the applier tries and fails
        EXPECT_GT(logBytes(file), 0u);
        copyStore(file, dir / "killed" / "prefs.db");
        test::FaultyVfs::full = false;
        // The applier tries again and the database comes to hold them.
        std::optional<long long> cash;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cash != 20 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            test::RawDb raw(file);
            cash = raw.value("cash");
        }
        EXPECT_EQ(cash, 20);
    }
    test::FaultyVfs::full = false;
    EXPECT_TRUE(captured.lines().empty()) << captured.lines().front();
    EXPECT_EQ(logBytes(file), 0u);
    test::RawDb raw(file);
    EXPECT_EQ(raw.value("sound"), 1);
    // A kill while the database refused loses nothing either.
    SqlitePreferenceStore killed(dir / "killed" / "prefs.db");
    EXPECT_EQ(killed.getInt("cash", 0), 20);
    EXPECT_EQ(killed.getInt("sound", 0), 1);
}

} // namespace
} // namespace sf
